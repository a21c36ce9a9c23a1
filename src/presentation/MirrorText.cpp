#include "presentation/MirrorText.h"

#include "platform/ui/Widgets.h"

void MirrorText::describe(qb::TypeBuilder<MirrorText>& t) { t.field("source", &MirrorText::source); }

void MirrorText::onStart() { myText = gameObject().getComponent<qb::Text>(); }

void MirrorText::onLateUpdate() {
    if (!source || !myText) return;
    // Compared first, so a frame without a change copies (and allocates) nothing.
    if (myText->text != source->text) myText->text = source->text;
}

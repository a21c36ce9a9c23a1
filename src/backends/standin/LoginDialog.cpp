/*
 * Builds a modal panel with a name and two buttons, and passes the choice to a callback. Both
 * buttons end in answer(), which takes the callback out of answer_; an empty answer_ therefore
 * marks a dialog that has been answered.
 */
#include "backends/standin/LoginDialog.h"

#include "backends/standin/StandinUi.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace qb {

using namespace standin_ui;

// These names must match the ones open() passes to button().
void LoginDialog::describe(TypeBuilder<LoginDialog>& t) {
    t.method("ButAccept", &LoginDialog::ButAccept);
    t.method("ButCancel", &LoginDialog::ButCancel);
}

LoginDialog& LoginDialog::open(World& world, const std::string& name, std::function<void(bool)> answer) {
    GameObject& root = canvasRoot(world, "LoginDialog");
    GameObject& shade = element(world, root, "Shade", {0, 0}, {1, 1});
    image(shade, {0, 0, 0, 0.6f});
    GameObject& panel = element(world, root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {560, 420});
    image(panel, {0.16f, 0.27f, 0.55f, 1}, "panel");
    GameObject& title = element(world, panel, "Title", {0.5f, 1}, {0.5f, 1}, {520, 80}, {0, -70});
    text(title, "Log in", 52);
    GameObject& who = element(world, panel, "Name", {0.5f, 0.5f}, {0.5f, 0.5f}, {520, 60}, {0, 30});
    text(who, "as " + name, 38);
    GameObject& accept = element(world, panel, "ButAccept", {0.5f, 0}, {0.5f, 0}, {220, 90}, {-120, 80});
    image(accept, {0.3f, 0.75f, 0.35f, 1}, "button");
    text(element(world, accept, "Text", {0, 0}, {1, 1}), "OK", 40);
    GameObject& cancel = element(world, panel, "ButCancel", {0.5f, 0}, {0.5f, 0}, {220, 90}, {120, 80});
    image(cancel, {0.75f, 0.3f, 0.3f, 1}, "button");
    text(element(world, cancel, "Text", {0, 0}, {1, 1}), "Cancel", 40);

    // The component sits on the canvas root, so the object answer() destroys is the root of the
    // whole dialog.
    LoginDialog& dialog = root.addComponent<LoginDialog>();
    dialog.answer_ = std::move(answer);
    button(accept, root, "LoginDialog", "ButAccept");
    button(cancel, root, "LoginDialog", "ButCancel");
    return dialog;
}

void LoginDialog::answer(bool accepted) {
    auto answer = std::move(answer_);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly; a
    // second press then returns at the check below.
    answer_ = nullptr;
    if (!answer) return;
    world().destroy(gameObject());
    // Called last and from the local, so it does not depend on this component, which is already
    // given up for destruction.
    answer(accepted);
}

}  // namespace qb

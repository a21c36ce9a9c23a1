#pragma once
// A win/lose panel: green or red background, the score, and the caption and button of the result.
#include "platform/core/TypeBuilder.h"

namespace qb {
class Image;
class Text;
}  // namespace qb

class BoxGameOver : public qb::Component {
    QB_COMPONENT(BoxGameOver)
public:
    qb::Ref<qb::Text> textMyScore;
    qb::ObjectRef textWin;
    qb::ObjectRef textLose;
    qb::ObjectRef butContinue;
    qb::ObjectRef butGoHome;
    qb::Ref<qb::Image> bgPanel;
    qb::Color colorBGWin{0, 1, 0, 1};
    qb::Color colorBGLose{1, 0, 0, 1};

    static void describe(qb::TypeBuilder<BoxGameOver>& t);
    void CallStart(bool isWin);
};

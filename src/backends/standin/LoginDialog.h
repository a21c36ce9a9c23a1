#pragma once
// The social-network stand-in's login dialog: "log in as NAME" or cancel.
#include <functional>
#include <string>

#include "platform/core/TypeBuilder.h"

namespace qb {

class LoginDialog : public Component {
    QB_COMPONENT(LoginDialog)
public:
    static void describe(TypeBuilder<LoginDialog>& t);
    // Builds the dialog under a new canvas root; `answer` runs once with the player's choice.
    static LoginDialog& open(World& world, const std::string& name, std::function<void(bool accepted)> answer);

    void ButAccept() { answer(true); }
    void ButCancel() { answer(false); }
    void answer(bool accepted);

private:
    std::function<void(bool)> answer_;
};

}  // namespace qb

#pragma once
// The boot scene's script: halves the render resolution on large screens, then loads "Main".
#include "platform/core/TypeBuilder.h"

class PageBoot : public qb::Component {
    QB_COMPONENT(PageBoot)
public:
    static void describe(qb::TypeBuilder<PageBoot>& t);
    void onStart() override;
};

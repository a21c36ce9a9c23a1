#pragma once
// The upgrade panel: three buttons that buy damage, health and earning upgrades with coins, and
// every tenth upgrade of a stat with a rewarded video.
#include "platform/core/TypeBuilder.h"

namespace qb {
class Text;
}

class UpgradeButtons : public qb::Component {
    QB_COMPONENT(UpgradeButtons)
public:
    static inline UpgradeButtons* instane = nullptr;
    qb::Ref<qb::Text> textDamage;
    qb::Ref<qb::Text> textHealth;
    qb::Ref<qb::Text> textEarning;
    qb::Ref<qb::Text> textCostDamage;
    qb::Ref<qb::Text> textCostHealth;
    qb::Ref<qb::Text> textCostEarning;
    qb::ObjectRef iconAdDamage;
    qb::ObjectRef iconAdHealth;
    qb::ObjectRef iconAdEarning;
    int timeCountDamage = 0;
    int timeMaxDamage = 0;
    int timeCountHealth = 0;
    int timeMaxHealth = 0;
    int timeCountEarning = 0;
    int timeMaxEarning = 0;

    static void describe(qb::TypeBuilder<UpgradeButtons>& t);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onDestroy() override;
    void CallStart();
    void ButDamageClick();
    void ButHealthClick();
    void ButEarningClick();
    void UpgradeDamage();
    void UpgradeHealth();
    void UpgradeEarning();

    // Looks only, per card: its colours as the scene made them, where it rests, and how long it
    // still shakes after a tap that could not buy.
    struct CardLook {
        qb::Color card{};
        qb::Color greyed{};  // the card's face while out of reach
        qb::Color cost{};
        qb::Vec2 home{};
        float shakeLeft = 0;
        bool known = false;
    };
    CardLook cardLooks[3];  // damage, health, earning

private:
    void UpdateDamageState();
    void UpdateHealthState();
    void UpdateEarningState();
};

#pragma once
// One attack effect of a model: its sound and its visual effect object.
#include "platform/core/FieldCodec.h"

namespace qb {
class SoundSource;
}

struct TypeAttack {
    qb::Ref<qb::SoundSource> sound;
    qb::ObjectRef effect;

    TypeAttack() = default;
    TypeAttack(qb::Ref<qb::SoundSource> soundInput, qb::ObjectRef effectInput)
        : sound(soundInput), effect(effectInput) {}

    static void describe(qb::RecordBuilder<TypeAttack>& r);
    QB_RECORD(TypeAttack)
};

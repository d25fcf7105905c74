/*
 * Moves a model by setting its name aside, then running the defaulted copy assignment; the cast to
 * const keeps that call from recursing into the move.
 */
#include "boxmodel.h"

BoxModel::BoxModel(BoxModel&& other) noexcept {
    QString taken;
    taken.swap(other.name);
    *this = static_cast<const BoxModel&>(other);
    name.swap(taken);
}

BoxModel& BoxModel::operator=(BoxModel&& other) noexcept {
    if (this == &other) return *this;
    QString former;
    former.swap(name);
    QString taken;
    taken.swap(other.name);
    *this = static_cast<const BoxModel&>(other);
    name.swap(taken);
    other.name.swap(former);
    return *this;
}

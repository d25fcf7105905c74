#include "derivedresults.h"

// Placeholder bodies; the computation follows.
namespace pp {
void computeDerivedResults(BoxModel&) {}
double portEffectiveLength_m(const portgeo::PortSpec&) {
    return 0;
}
double portPipeResonance(const BoxModel&) {
    return 0;
}
bool lineIsDamped(const BoxModel&) {
    return false;
}
double lineWallArea_m2(const BoxModel&) {
    return 0;
}
} // namespace pp

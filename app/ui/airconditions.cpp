/*
 * Keeps the air conditions in the settings store and turns them into a speed of sound. Callers
 * check the result with isUsableSpeedOfSound before they use it.
 */
#include "airconditions.h"

#include <QSettings>

#include <cmath>

namespace {
const char* const kTemperatureKey = "env/temperatureC";
const char* const kHumidityKey = "env/humidityPct";
const char* const kPressureKey = "env/pressureHPa";
} // namespace

AirConditions AirConditions::load() {
    const QSettings s;
    AirConditions a;
    // The member's default doubles as the value for an absent key.
    a.temperatureC = kTemperatureRange.hold(s.value(kTemperatureKey, a.temperatureC));
    a.humidityPct = kHumidityRange.hold(s.value(kHumidityKey, a.humidityPct));
    a.pressureHPa = kPressureRange.hold(s.value(kPressureKey, a.pressureHPa));
    return a;
}

void AirConditions::save() const {
    QSettings s;
    s.setValue(kTemperatureKey, temperatureC);
    s.setValue(kHumidityKey, humidityPct);
    s.setValue(kPressureKey, pressureHPa);
}

double speedOfSoundFromAir(const AirConditions& air) {
    const double T = air.temperatureC;
    // Saturation vapour pressure (Pa), then the mole fraction of water vapour.
    const double es = 611.657 * std::exp(17.502 * T / (240.97 + T));
    // The factor 100 turns hPa into Pa. At the defaults es is about 2339 Pa and x about 0.0115,
    // which raises the speed by only 0.06 m/s.
    const double x = (air.humidityPct / 100.0) * es / (air.pressureHPa * 100.0);
    return 331.3 * std::sqrt((T + 273.15) / 273.15) * std::sqrt(1.0 + 0.032 * x);
}

bool isUsableSpeedOfSound(double c_ms) {
    return std::isfinite(c_ms) && c_ms > 0;
}

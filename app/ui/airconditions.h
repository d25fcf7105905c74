#pragma once

#include "fieldrange.h"

// The air the enclosure is simulated in, as set under Advanced Settings and kept under "env/".
struct AirConditions {
    double temperatureC = kTemperatureRange.fallback;
    double humidityPct = kHumidityRange.fallback; // relative humidity
    double pressureHPa = kPressureRange.fallback;

    // The ranges of the Advanced Settings fields, with the defaults: 20 °C, 50 %, 1013.25 hPa.
    static constexpr FieldRange kTemperatureRange{-40, 60, 20};
    static constexpr FieldRange kHumidityRange{0, 100, 50};
    static constexpr FieldRange kPressureRange{800, 1100, 1013.25};

    // From the settings store, with the defaults above for absent or unreadable keys and every
    // value held to its field's range.
    static AirConditions load();
    void save() const;
};

// Speed of sound in humid air, m/s (ISO 9613-1 / Cramer 1993 in the simplified form: the dry-air
// value scaled by temperature and by the water-vapour mole fraction). 343.28 at the defaults.
double speedOfSoundFromAir(const AirConditions& air);

// Whether a computed speed of sound may be handed to the solvers: finite and above 0.
bool isUsableSpeedOfSound(double c_ms);

#pragma once

#include <QColor>
#include <QString>

// One enclosure model: the driver values copied in (editable per model), the enclosure
// and its ports, the subsonic filter, display state and a block of derived results.
// Held in display units (litres, grams, cm², mm, cm); solvers convert to SI at use.
struct BoxModel {
    QString name;
    bool autoName = true;
    qint32 driverId = -1;

    // Driver (one driver's values)
    double fs = 0;    // Hz
    double Vas_L = 0; // litres
    double Qts = 0;
    double Qes = 0;
    double Qms = 0;
    double Re = 0;     // ohm
    double mms_g = 0;  // g
    double BL = 0;     // T·m
    double Sd_cm2 = 0; // cm²

    // Enclosure type: 0 sealed, 1 vented, 2 infinite baffle, 3 4th-order bandpass,
    // 4 6th-order bandpass, 5 transmission line
    qint32 encType = 0;

    // Transmission line
    double lineLength_cm = 120;
    qint32 lineShape = 0; // 0 round bore, 1 rectangular bore
    double lineDiameter_mm = 100;
    double lineWidth_mm = 200;
    double lineHeight_mm = 100;
    double lineMouthDiameter_mm = 0; // 0 or less: same as the bore
    double lineMouthWidth_mm = 0;    // counts only with width and height above 0
    double lineMouthHeight_mm = 0;
    double lineStuffing_kgm3 = 0;
    double lineDriverOffset_pct = 0; // from the closed (throat) end
    qint32 lineClosedEnd = 0;
    qint32 lineDualDriver = 0;
    double lineDriver2Offset_pct = 0; // from the far end
    qint32 lineDualFlip = 0;

    // Box (the rear chamber of a bandpass)
    double volumeL = 40;
    double fb = 35;
    double QL = 7;
    double boxWidth_mm = 0;
    double boxHeight_mm = 0;
    double boxDepth_mm = 0;

    // Bandpass front chamber and its port
    double volumeFront_L = 40;
    double fbFront = 60;
    double QLFront = 7;
    qint32 portFrontShape = 0; // 0 round (width = diameter), otherwise rectangular
    double portFrontWidth_mm = 75;
    double portFrontHeight_mm = 50;
    qint32 portFrontWalls = 0;
    qint32 numPortsFront = 1;
    double portFrontWallThick_mm = 3;
    double portFrontInsertDepth_mm = 0;
    double portFrontExtraSurfArea_cm2 = 0;
    qint32 portFrontFlare = 0; // 0 straight, 1 one end flared, 2 both ends

    // Main port
    qint32 portShape = 0;
    double portWidth_mm = 75;
    double portHeight_mm = 50;
    qint32 portWalls = 0;
    qint32 numPorts = 1;
    double portWallThick_mm = 3;
    double portInsertDepth_mm = 0;
    double portExtraSurfArea_cm2 = 0;
    double portMassVelocityCoeff = 0; // s/m, not persisted; nothing sets it
    qint32 portFlare = 0;

    // Drivers, wiring and mounting
    qint32 numDrivers = 1;
    qint32 mounting = 0;   // 0 normal, 1 isobaric pairs
    qint32 wiringMode = 0; // 0 series, 1 parallel, 2 separate amplifiers
    bool isDVC = false;
    qint32 dvcWiring = 0; // 0 series, 1 parallel
    double xmax_mm = 0;
    double xlim_mm = 0;
    double pe_W = 0;
    double addedMass_g = 0;

    // Subsonic filter
    qint32 hpfOrder = 0; // 0 off, 2 = 12 dB/oct, 4 = 24 dB/oct
    double hpfFreq = 20; // Hz

    // Derived results, recomputed by the enclosure page and never stored
    double alpha = 0;
    double fc = 0;
    double Qtc = 0;
    double f3 = 0;
    double eta0 = 0;
    double sensitivity_dB = 0;
    double portPipeResonance = 0;
    double passbandLow = 0;
    double passbandHigh = 0;
    double ripple_dB = 0;
    double peakLevel_dB = 0;

    QColor color;
    bool visible = true;

    BoxModel() = default;
    BoxModel(const BoxModel&) = default;
    BoxModel& operator=(const BoxModel&) = default;
    // Moves take over the name and copy the rest; the source keeps an empty name
    // (construction) or the target's former name (assignment).
    BoxModel(BoxModel&& other) noexcept;
    BoxModel& operator=(BoxModel&& other) noexcept;
};

#pragma once

#include "boxmodel.h"
#include "portgeo.h"

#include <QString>
#include <QStringList>

// Physical geometry of an enclosure model: port lengths and where they end, the inside
// size of the box, the driver's size and the line dimensions, with fit warnings.
// Lengths in metres, volumes in litres where the name says so.
namespace encgeo {

// One port as placed in the box.
struct PortView {
    bool valid = false;
    QString name; // "Port", "Rear port" or "Front port"
    portgeo::PortSpec spec;
    double length = 0;          // m to cut; 0 when no positive length exists
    double insideLength = 0;    // m of the length inside the box
    double outsideLength = 0;   // m sticking out of the front
    double across = 0;          // m across the drawing: slot height or tube diameter
    int fit = 0;                // 0 depth unknown, 1 fits, 2 too close to the facing wall,
                                // 3 reaches or passes the facing wall
    double clearance = 0;       // m between the inner end and the facing wall
    double clearanceNeeded = 0; // m asked for: one (equal-area) diameter
    bool misfit = false;        // driver and port fit neither above nor beside each other

    // "Ø 75 × 215 mm", "2 × 100 × 40 × 180 mm"; whole millimetres.
    QString sizeText() const;
};

// Inside dimensions the user entered, m; 0 means not entered.
struct BoxGiven {
    double width = 0;
    double height = 0;
    double depth = 0;
};

struct BoxSize {
    double width = 0; // m, inside
    double height = 0;
    double depth = 0;
    bool grewForDriver = false; // an assumed size was enlarged to take the driver and ports
    bool widthGiven = false;
    bool heightGiven = false;
    bool depthGiven = false;
};

struct Layout {
    int encType = 0;
    bool hasBox = false; // complete enough to draw
    BoxSize box;
    double volumeL = 0;       // main chamber, or the rear chamber of a bandpass
    double volumeFront_L = 0; // bandpass front chamber
    double rearDepth = 0;     // m, bandpass
    double frontDepth = 0;    // m, bandpass
    double coneDiameter = 0;  // m, from Sd
    double frameDiameter = 0; // m
    double driverDepth = 0;   // m behind the baffle
    int drivers = 1;          // pairs when isobaric
    bool isobaric = false;
    PortView port;            // vented port; 4th-order bandpass port; 6th-order rear port
    PortView frontPort;       // 6th-order front port
    double lineLength = 0;    // m
    double lineBore = 0;      // m; equal-area diameter of a rectangular line
    double lineMouth = 0;     // m
    double driverOffset = 0;  // m along the line from the closed end
    double driver2Offset = 0; // m from the far end
    bool closedEnd = false;
    bool dualDriver = false;
    bool dualFlip = false;
    double stuffing = 0; // kg/m³
    bool portBesideDriver = false;
    QStringList warnings; // shown in the danger colour
    QStringList notes;    // shown in the ink colour

    // How the inside size was obtained, e.g. "≈ 268 × 429 × 348 mm inside (W × H × D),
    // assumed proportions"; empty without a box size.
    QString sizeNote() const;
};

// The port as placed in a chamber of the given inside depth (m, 0 when unknown).
PortView portView(const QString& name, const portgeo::PortSpec& spec, double depth);

// Inside size for a volume (m³): entered dimensions kept, the rest derived from the volume
// in the proportions 1 : 1.6 : 1.3, grown to the minimum width and height where assumed.
BoxSize boxFor(double volume_m3, double minWidth, double minHeight, const BoxGiven& given);

Layout layoutFor(const BoxModel& m);

// Fit checks; each only appends sentences to the layout's warnings or notes.
void addVolumeRemark(Layout& layout, double volume_L, bool twoChambers);
bool addDriverBaffleWarnings(Layout& layout);
void addDriverDepthWarning(Layout& layout, double depth, const QString& chamber, bool depthGiven);
void addPortWallWarnings(Layout& layout, const PortView& port);
void addPortWarnings(Layout& layout, const PortView& port, double depth, bool depthGiven);

} // namespace encgeo

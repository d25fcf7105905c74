/*
 * Derives from a model the dimensions needed to draw its enclosure, together with notes and
 * warnings worded for the user. layoutFor estimates the driver's size from its cone area and
 * passes the layout to the branch for the enclosure type. For box types that branch gets the
 * inside dimensions from boxFor, places the ports with portView and then appends its remarks; the
 * box has to come first, because a port's fit depends on the depth of its chamber. Lengths are in
 * metres and the layout's volumes in litres, while boxFor takes cubic metres. Things that do not
 * fit are reported and flagged, but the layout is still returned.
 */
#include "encgeo.h"

#include "ppcore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace encgeo {

namespace {

constexpr double kTol = 1e-9;  // m; sizes equal within this count as fitting
constexpr double kGap = 0.020; // m of clearance around drivers and ports on the baffle

// Whole millimetres from metres, never "-0".
QString mmText(double metres) {
    // A value such as -0.0002 m rounds to zero but keeps its sign in the text.
    const QString s = QString::number(metres * 1000.0, 'f', 0);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString litreText(double litres) {
    const QString s = QString::number(litres, 'f', 1);
    return s == QLatin1String("-0.0") ? QStringLiteral("0.0") : s;
}

bool anyGiven(const BoxSize& b) {
    // With nothing entered the shape is an assumed one that boxFor has already sized for driver
    // and ports, so checks that depend on this skip such a box.
    return b.widthGiven || b.heightGiven || b.depthGiven;
}

double slotRadius(const portgeo::PortSpec& p) {
    // Radius of the circle with the slot's area: 50 × 200 mm gives 56 mm. portView doubles it to
    // get a diameter comparable with a tube's.
    const double wh = p.width * p.height;
    return wh > 0 ? std::sqrt(wh / pp::kPi) : 0.0;
}

double tubeWall(const portgeo::PortSpec& p) {
    // A wall that is unset or thinner counts as 2 mm.
    return std::max(p.wallThickness, 0.002);
}

// Height a port takes on the baffle, without the gap around it.
double portBlockHeight(const portgeo::PortSpec& p) {
    // A slot 60 mm high takes 78 mm with walls at 1 or more and 96 mm below that. The 18 mm terms
    // must stay in step with those in portStackHeight.
    if (p.rectangular == 1) return p.height + 0.018 + (p.walls >= 1 ? 0.0 : 0.018);
    return p.width + 2 * tubeWall(p);
}

// Height a port asks of an assumed box, gaps included; 0 without the port.
double portStackHeight(const portgeo::PortSpec& p) {
    if (!p.present) return 0;
    // The 38 mm are the second 18 mm plus the 20 mm gap, so with walls at 1 or more a slot asks
    // for no gap at all.
    if (p.rectangular == 1) return p.height + 0.018 + (p.walls < 1 ? 0.038 : 0.0);
    return p.width + 2 * tubeWall(p) + kGap;
}

double portRowWidth(const portgeo::PortSpec& p) {
    if (!p.present) return 0;
    const double n = std::max(1, p.count); // as a double: n + 1 must not overflow
    // There is a gap on each side of every port: two ports of 100 mm need 3 × 20 + 2 × 100 = 260
    // mm.
    return (n + 1) * kGap + n * p.width;
}

// Driver on the baffle of a vented box: under or beside the port, or neither.
void placementCheck(Layout& l) {
    const portgeo::PortSpec& p = l.port.spec;
    const double block = portBlockHeight(p);
    const double row = std::max(1, p.count) * p.width;
    const double frame = l.frameDiameter;
    const double w = l.box.width;
    const double h = l.box.height;
    // Compares bare sizes without the gaps that boxFor asks for, so a tight but possible fit is
    // accepted. The width for the drivers is not tested here, because the caller skips this
    // function once addDriverBaffleWarnings has reported a problem.
    const bool under = h >= frame + block - kTol && w >= row - kTol;
    // A 200 mm frame and a port block of 106 mm do not stack in a height of 300 mm, but with a
    // port 100 mm wide they go side by side once the baffle is 300 mm wide.
    const bool beside = h >= std::max(block, frame) - kTol && w >= l.drivers * frame + row - kTol;
    if (under) return;
    if (beside) {
        l.portBesideDriver = true;
        l.notes << QStringLiteral("Too low to put the port under the driver: it goes beside it "
                                  "(drawn behind the driver here).");
        return;
    }
    l.port.misfit = true;
    l.warnings << QStringLiteral("The baffle is %1 × %2 mm inside: the driver (about %3 mm) and "
                                 "the port (%4 × %5 mm) fit neither above nor beside each other.")
                      .arg(mmText(w), mmText(h), mmText(frame), mmText(row), mmText(block));
}

// Equal-area diameter of a w × h rectangle, 0 when it has no area.
double equalAreaDiameter(double w, double h) {
    const double a = w * h;
    return a > 0 ? 2 * std::sqrt(a / pp::kPi) : 0.0;
}

double lineOffset(double pct, double length) {
    // NaN needs its own test because clamp would pass it on. An offset of 60 % on a 1.8 m line is
    // held at 45 %, which is 0.81 m.
    const double p = std::isnan(pct) ? 0.0 : std::clamp(pct, 0.0, 45.0);
    return p * length / 100.0;
}

// A size that is not a positive, finite length is no size: nothing is drawn from it.
bool isLength(double v) {
    return v > 0 && std::isfinite(v);
}

void lineLayout(Layout& l, const BoxModel& m) {
    l.lineLength = m.lineLength_cm / 100.0;
    if (m.lineShape != 1) {
        l.lineBore = m.lineDiameter_mm / 1000.0;
        l.lineMouth = m.lineMouthDiameter_mm > 0 ? m.lineMouthDiameter_mm / 1000.0 : l.lineBore;
    } else {
        const double w = m.lineWidth_mm / 1000.0;
        const double h = m.lineHeight_mm / 1000.0;
        // A rectangular line is represented by the diameter of a circle of equal area, so the
        // layout carries one bore and one mouth figure for both shapes.
        l.lineBore = equalAreaDiameter(w, h);
        // A mouth with only one size entered is ignored and the line keeps its bore to the end.
        const bool mouth = m.lineMouthWidth_mm > 0 && m.lineMouthHeight_mm > 0;
        l.lineMouth =
            mouth ? equalAreaDiameter(m.lineMouthWidth_mm / 1000.0, m.lineMouthHeight_mm / 1000.0)
                  : l.lineBore;
    }
    l.driverOffset = lineOffset(m.lineDriverOffset_pct, l.lineLength);
    l.driver2Offset = lineOffset(m.lineDriver2Offset_pct, l.lineLength);
    l.closedEnd = m.lineClosedEnd != 0;
    l.dualDriver = m.lineDualDriver != 0;
    l.dualFlip = m.lineDualFlip != 0;
    l.stuffing = m.lineStuffing_kgm3;
    // One unusable length is enough to leave the line without a drawing, since the other sizes
    // mean nothing without it.
    l.hasBox = isLength(l.lineLength) && isLength(l.lineBore) && isLength(l.lineMouth) &&
               std::isfinite(l.driverOffset) && std::isfinite(l.driver2Offset);
}

BoxGiven givenOf(const BoxModel& m) {
    BoxGiven g;
    // Zero stands for a dimension that was not entered; negative values and NaN end up there too.
    g.width = m.boxWidth_mm > 0 ? m.boxWidth_mm / 1000.0 : 0.0;
    g.height = m.boxHeight_mm > 0 ? m.boxHeight_mm / 1000.0 : 0.0;
    g.depth = m.boxDepth_mm > 0 ? m.boxDepth_mm / 1000.0 : 0.0;
    return g;
}

bool hasSize(const BoxSize& b) {
    return isLength(b.width) && isLength(b.height) && isLength(b.depth);
}

void sealedOrVentedLayout(Layout& l, const BoxModel& m, double driverStack, double driverRow) {
    const bool vented = l.encType == 1;
    const portgeo::PortSpec spec = portgeo::mainPort(m);
    l.volumeL = m.volumeL;
    // Driver and port are stacked on one baffle, so their heights add up, while their widths only
    // compete. A 200 mm frame asks for 240 mm and a 100 mm tube with a 2 mm wall for 124 mm,
    // together 364 mm.
    const double minHeight = driverStack + (vented ? portStackHeight(spec) : 0.0);
    const double minWidth = std::max(driverRow, vented ? portRowWidth(spec) : 0.0);
    l.box = boxFor(m.volumeL * 0.001, minWidth, minHeight, givenOf(m));
    // Without a volume or a full set of dimensions boxFor leaves zeros, and neither port nor
    // remarks make sense then.
    if (!hasSize(l.box)) return;

    l.hasBox = true;
    addVolumeRemark(l, m.volumeL, false);
    // The result matters as well as the warning: if the driver alone does not fit, placementCheck
    // would only complain about the same baffle again.
    const bool baffleProblem = addDriverBaffleWarnings(l);
    if (vented) {
        l.port = portView(QStringLiteral("Port"), spec, l.box.depth);
        if (anyGiven(l.box) && l.port.valid && !baffleProblem) placementCheck(l);
        addPortWarnings(l, l.port, l.box.depth, l.box.depthGiven);
    }
    addDriverDepthWarning(l, l.box.depth, QStringLiteral("this box"), l.box.depthGiven);
}

void bandpassLayout(Layout& l, const BoxModel& m, double driverStack, double driverRow) {
    const bool sixth = l.encType == 4;
    const portgeo::PortSpec mainSpec = portgeo::mainPort(m);
    const portgeo::PortSpec frontSpec = portgeo::frontPort(m);
    l.volumeL = m.volumeL;
    l.volumeFront_L = m.volumeFront_L;
    // Unlike in a vented box the heights are not added, the largest one decides. portStackHeight
    // includes at most one gap, so a second is added here.
    const double minHeight = std::max(
        {driverStack, portStackHeight(mainSpec) + kGap, portStackHeight(frontSpec) + kGap});
    const double minWidth = std::max({driverRow, portRowWidth(mainSpec), portRowWidth(frontSpec)});
    l.box = boxFor((m.volumeL + m.volumeFront_L) * 0.001, minWidth, minHeight, givenOf(m));

    // Both chambers share width and height, so the depth divides in the ratio of the volumes: 30
    // and 20 L in a depth of 400 mm give 240 and 160 mm. Two zero volumes make this NaN, which the
    // tests below turn away.
    const double rearShare = m.volumeL / (m.volumeL + m.volumeFront_L);
    if (hasSize(l.box) && m.volumeL > 0 && m.volumeFront_L > 0 && std::isfinite(rearShare)) {
        l.hasBox = true;
        l.rearDepth = l.box.depth * rearShare;
        // Taken as the remainder, so that the two chamber depths add up to the depth of the box.
        l.frontDepth = l.box.depth - l.rearDepth;
        addVolumeRemark(l, m.volumeL + m.volumeFront_L, true);
        addDriverBaffleWarnings(l);
    }

    // The ports are placed with or without a box; without one their depth is unknown.
    if (!sixth) {
        // In this type the main port opens into the front chamber, whereas in the sixth-order type
        // below it belongs to the rear one.
        l.port = portView(QStringLiteral("Port"), mainSpec, l.frontDepth);
        if (l.hasBox) addPortWallWarnings(l, l.port);
        // The depth counts as not given even when the box depth was entered, because the chamber's
        // part of it is derived from the volumes; the message then says "about".
        addPortWarnings(l, l.port, l.frontDepth, false);
    } else {
        l.port = portView(QStringLiteral("Rear port"), mainSpec, l.rearDepth);
        l.frontPort = portView(QStringLiteral("Front port"), frontSpec, l.frontDepth);
        if (l.hasBox) {
            addPortWallWarnings(l, l.frontPort);
            addPortWallWarnings(l, l.port);
        }
        addPortWarnings(l, l.frontPort, l.frontDepth, false);
        addPortWarnings(l, l.port, l.rearDepth, false);
    }
    // The driver's back is in the rear chamber, so only that depth is compared.
    if (l.hasBox) addDriverDepthWarning(l, l.rearDepth, QStringLiteral("the rear chamber"), false);
}

} // namespace

QString PortView::sizeText() const {
    QString text = spec.rectangular == 1
                       ? QStringLiteral("%1 × %2").arg(mmText(spec.width), mmText(spec.height))
                       : QStringLiteral("Ø %1").arg(mmText(spec.width));
    // A port without a usable length shows its cross-section alone. Two tubes of 100 mm, each 250
    // mm long, read "2 × Ø 100 × 250 mm".
    text += length > 0 ? QStringLiteral(" × %1 mm").arg(mmText(length)) : QStringLiteral(" mm");
    if (spec.count > 1) text = QStringLiteral("%1 × %2").arg(spec.count).arg(text);
    return text;
}

QString Layout::sizeNote() const {
    // Covers layouts that never got box dimensions, such as an infinite baffle or a line.
    if (!(box.width > 0)) return {};
    const QString base = QStringLiteral("%1 × %2 × %3 mm inside (W × H × D)")
                             .arg(mmText(box.width), mmText(box.height), mmText(box.depth));
    if (!anyGiven(box))
        return QStringLiteral("≈ %1, %2")
            .arg(base, box.grewForDriver ? QStringLiteral("assumed shape, sized to take the driver")
                                         : QStringLiteral("assumed proportions"));
    if (box.widthGiven && box.heightGiven && box.depthGiven)
        return base + QStringLiteral(", as entered");
    // Reached with one or two dimensions entered. For 40 L and a width of 300 mm the text becomes
    // "≈ 300 × 405 × 329 mm inside (W × H × D): width as entered, height and depth from the
    // volume".
    QStringList entered;
    QStringList derived;
    (box.widthGiven ? entered : derived) << QStringLiteral("width");
    (box.heightGiven ? entered : derived) << QStringLiteral("height");
    (box.depthGiven ? entered : derived) << QStringLiteral("depth");
    return QStringLiteral("≈ %1: %2 as entered, %3 from the volume")
        .arg(base, entered.join(QStringLiteral(" and ")), derived.join(QStringLiteral(" and ")));
}

PortView portView(const QString& name, const portgeo::PortSpec& spec, double depth) {
    PortView v;
    if (!spec.present) return v;
    v.valid = true;
    v.name = name;
    v.spec = spec;
    const bool slot = spec.rectangular == 1;
    v.across = slot ? spec.height : spec.width;
    // A view returned from here on is valid but has no length, and addPortWarnings tells the two
    // apart to say that no tube is left.
    if (!(spec.volume > 0) || !(spec.tuning > 0) || !(portgeo::portArea(spec) > 0)) return v;
    const double len = portgeo::portLength(spec);
    if (!(len > 0) || !std::isfinite(len)) return v;

    double candidate;
    v.length = len;
    if (slot) {
        // A slot lies wholly inside the box. A tube lies inside only as far as its insert depth:
        // 250 mm with an insert of 180 mm leaves 70 mm outside, and an insert beyond the length is
        // cut to it.
        v.insideLength = len;
        v.outsideLength = 0;
        candidate = 2 * slotRadius(spec);
    } else {
        const double insert = spec.insertDepth > 0 ? spec.insertDepth : 0.0;
        v.insideLength = std::min(insert, len);
        v.outsideLength = len - v.insideLength;
        candidate = spec.width;
    }
    // A depth of 0 means the chamber is unknown, and then no fit is judged.
    if (depth > 0) {
        v.clearance = depth - v.insideLength;
        // Must come first: a tube entirely outside has no end near the facing wall, yet in a
        // shallow box the diameter test would report it. As for the codes, a tube of 100 mm
        // reaching 250 mm into a depth of 300 mm leaves 50 mm and gets 2, and reaching the wall
        // gives 3.
        if (v.insideLength <= 0)
            v.fit = 1;
        else if (v.clearance <= 0)
            v.fit = 3;
        else if (candidate > v.clearance)
            v.fit = 2;
        else
            v.fit = 1;
        v.clearanceNeeded = candidate;
    }
    return v;
}

BoxSize boxFor(double volume, double minWidth, double minHeight, const BoxGiven& given) {
    BoxSize b;
    const bool gw = given.width > 0;
    const bool gh = given.height > 0;
    const bool gd = given.depth > 0;
    // Three entered dimensions stand as they are, even without a volume; addVolumeRemark compares
    // the two later.
    if (gw && gh && gd) {
        b.width = given.width;
        b.height = given.height;
        b.depth = given.depth;
        b.widthGiven = b.heightGiven = b.depthGiven = true;
        return b;
    }
    // Returns before the given flags are set, so an empty box never claims to hold entered
    // dimensions.
    if (!(volume > 0) || !std::isfinite(volume)) return b;
    b.widthGiven = gw;
    b.heightGiven = gh;
    b.depthGiven = gd;

    double w = 0;
    double h = 0;
    double d = 0;
    // With two dimensions entered the third follows from the volume alone. The minimum sizes are
    // not applied in these three branches; the baffle and depth warnings report what does not fit.
    if (gw && gh) {
        w = given.width;
        h = given.height;
        d = volume / (w * h);
    } else if (gw && gd) {
        w = given.width;
        d = given.depth;
        h = volume / (w * d);
    } else if (gh && gd) {
        h = given.height;
        d = given.depth;
        w = volume / (h * d);
    } else if (gw) {
        w = given.width;
        // The assumed shape is 1 : 1.6 : 1.3 for width, height and depth. With the width fixed,
        // height and depth keep their ratio of 1.6 to 1.3: 40 L at 300 mm gives a height of 405 mm
        // and a depth of 329 mm.
        h = std::sqrt(volume * 1.6 / 1.3 / w);
        if (h < minHeight) {
            // The extra height is taken from the depth, which keeps the volume.
            h = minHeight;
            b.grewForDriver = true;
        }
        d = volume / (w * h);
    } else if (gh) {
        h = given.height;
        // Here the depth is 1.3 times the width: 40 L at a height of 500 mm gives a width of 248
        // mm and a depth of 322 mm.
        w = std::sqrt(volume / (1.3 * h));
        if (w < minWidth) {
            w = minWidth;
            b.grewForDriver = true;
        }
        d = volume / (w * h);
    } else if (gd) {
        d = given.depth;
        const double area = volume / d;
        // A given depth fixes the baffle area, and a height of 1.6 widths then gives this width.
        // For 40 L at 400 mm the area is 0.1 m² and the width 250 mm.
        const double w0 = std::sqrt(area / 1.6);
        // Widest the baffle may get and still be as high as the driver stack needs.
        const double wMax =
            minHeight > 0 ? area / minHeight : std::numeric_limits<double>::infinity();
        // If the minimum width and height cannot both be met on this area, the plain proportions
        // stay; clamp must not be called with its bounds crossed. In the example above a minimum
        // height of 500 mm caps the width at 200 mm.
        w = minWidth > wMax ? w0 : std::clamp(w0, minWidth, wMax);
        // Exact comparison works because clamp returns its input unchanged when it is within the
        // bounds.
        b.grewForDriver = w != w0;
        h = area / w;
    } else {
        // 2.08 is 1.6 × 1.3, the volume of the assumed shape at a width of 1. For 40 L the box is
        // 268 × 429 × 348 mm.
        const double s = std::cbrt(volume / 2.08);
        w = s;
        h = 1.6 * s;
        d = 1.3 * s;
        if (s < minWidth || 1.6 * s < minHeight) {
            // The width is settled first, then the height for that width, and the depth takes what
            // volume is left. It may become shallow, which addDriverDepthWarning then reports.
            w = std::max(minWidth, s);
            h = std::max(minHeight, std::sqrt(volume * 1.6 / 1.3 / w));
            d = volume / (w * h);
            b.grewForDriver = true;
        }
    }
    b.width = w;
    b.height = h;
    b.depth = d;
    return b;
}

Layout layoutFor(const BoxModel& m) {
    Layout l;
    l.encType = m.encType;
    if (m.Sd_cm2 > 0) {
        const double r = std::sqrt(m.Sd_cm2 * 1e-4 / pp::kPi);
        // A cone area of 220 cm² gives a cone of 167 mm, a frame of 204 mm and a depth of 92 mm.
        // Frame and depth are estimates from fixed ratios, which is why the messages say "about".
        l.coneDiameter = 2 * r;
        l.frameDiameter = 1.22 * 2 * r;
        l.driverDepth = 0.45 * l.frameDiameter;
    }
    l.drivers = std::max(1, m.numDrivers);
    l.isobaric = m.mounting == 1;

    const bool driver = l.frameDiameter > 0;
    // One gap above and one below the frame. Without a cone area the driver asks for no space and
    // the box keeps its assumed proportions.
    const double driverStack = driver ? l.frameDiameter + 2 * kGap : 0.0;
    const double n = l.drivers; // as a double: n + 1 must not overflow
    const double driverRow = driver ? (n + 1) * kGap + n * l.frameDiameter : 0.0;

    switch (m.encType) {
    case 0:
    case 1:
        sealedOrVentedLayout(l, m, driverStack, driverRow);
        break;
    case 3:
    case 4:
        bandpassLayout(l, m, driverStack, driverRow);
        break;
    case 2:
        // An infinite baffle has no dimensions; the flag only says that there is a driver to draw.
        l.hasBox = driver;
        break;
    case 5:
        lineLayout(l, m);
        break;
    default:
        break;
    }
    return l;
}

void addVolumeRemark(Layout& l, double volume_L, bool twoChambers) {
    const BoxSize& b = l.box;
    // When any dimension was derived, it came from this very volume and there is nothing to
    // compare.
    if (!(b.widthGiven && b.heightGiven && b.depthGiven) || !(volume_L > 0)) return;
    const double enclosed = b.width * b.height * b.depth * 1000.0;
    const QString phrase = twoChambers ? QStringLiteral("the model's two chambers use")
                                       : QStringLiteral("the model uses");
    // A difference of up to half a percent either way passes without comment. For 40 L the warning
    // starts below 39.8 L and the note above 40.2 L.
    if (volume_L * 0.995 > enclosed)
        l.warnings << QStringLiteral("These dimensions enclose %1 L, less than the %2 L %3.")
                          .arg(litreText(enclosed), litreText(volume_L), phrase);
    else if (enclosed > volume_L * 1.005)
        l.notes << QStringLiteral("These dimensions enclose %1 L; %2 %3 L, leaving %4 L for the "
                                  "driver, port and bracing.")
                       .arg(litreText(enclosed), phrase, litreText(volume_L),
                            litreText(enclosed - volume_L));
}

bool addDriverBaffleWarnings(Layout& l) {
    const double frame = l.frameDiameter;
    if (!anyGiven(l.box) || !(frame > 0)) return false;
    const int n = l.drivers;
    // Only bare frames are compared, without gaps. The width is tested first and a failure returns
    // at once, so one baffle yields one message; the true result tells the vented branch to skip
    // the port placement.
    if (l.box.width < n * frame - kTol) {
        if (n < 2)
            l.warnings << QStringLiteral("The box is %1 mm wide inside; the driver's frame is "
                                         "about %2 mm.")
                              .arg(mmText(l.box.width), mmText(frame));
        else
            l.warnings << QStringLiteral("The box is %1 mm wide inside; %2 drivers side by side "
                                         "take about %3 mm.")
                              .arg(mmText(l.box.width))
                              .arg(n)
                              .arg(mmText(n * frame));
        return true;
    }
    if (frame > l.box.height + kTol) {
        l.warnings << QStringLiteral("The box is %1 mm high inside; the driver's frame is about "
                                     "%2 mm.")
                          .arg(mmText(l.box.height), mmText(frame));
        return true;
    }
    return false;
}

void addDriverDepthWarning(Layout& l, double depth, const QString& chamber, bool depthGiven) {
    const double need = l.driverDepth;
    if (!(need > 0) || !(depth > 0)) return;
    // With a driver 92 mm deep, a depth under 92 mm is a warning, one under 112 mm a note, and
    // anything deeper stays silent.
    if (depth < need - kTol)
        l.warnings << QStringLiteral("The driver needs about %1 mm behind the baffle; %2 is only "
                                     "%3%4 mm deep.")
                          .arg(mmText(need), chamber,
                               depthGiven ? QString() : QStringLiteral("about "), mmText(depth));
    else if (depth < need + kGap - kTol)
        l.notes << QStringLiteral("Tight behind the driver: it takes about %1 mm of the %2 mm "
                                  "depth.")
                       .arg(mmText(need), mmText(depth));
}

void addPortWallWarnings(Layout& l, const PortView& port) {
    if (!anyGiven(l.box) || !port.valid) return;
    const int count = std::max(1, port.spec.count);
    const double row = count * port.spec.width;
    // Several ports stand side by side, so their widths add up in the row while the height is that
    // of one port.
    const double block = portBlockHeight(port.spec);
    const QString name = port.name.toLower();
    if (l.box.width < row - kTol)
        l.warnings << QStringLiteral("The box is %1 mm wide inside; %2 takes %3 mm of it%4.")
                          .arg(mmText(l.box.width), name, mmText(row),
                               count > 1 ? QStringLiteral(" (%1 side by side)").arg(count)
                                         : QString());
    else if (l.box.height < block - kTol)
        l.warnings << QStringLiteral("The box is %1 mm high inside; %2 takes %3 mm of it.")
                          .arg(mmText(l.box.height), name, mmText(block));
}

void addPortWarnings(Layout& l, const PortView& port, double depth, bool depthGiven) {
    if (!port.valid) return;
    // Without a length there is no fit or proportion to judge, so this is the port's only message.
    if (!(port.length > 0)) {
        l.warnings << QStringLiteral("%1 is too small to tune this high: no tube length is left.")
                          .arg(port.name);
        return;
    }
    if (port.fit == 3)
        l.warnings << QStringLiteral("%1 reaches %2 mm into a chamber %3%4 mm deep: it needs a "
                                     "bend or a deeper box.")
                          .arg(port.name, mmText(port.insideLength),
                               depthGiven ? QString() : QStringLiteral("about "), mmText(depth));
    else if (port.fit == 2)
        l.warnings << QStringLiteral("%1 ends %2 mm from the facing wall: leave at least %3 mm "
                                     "(one port diameter).")
                          .arg(port.name, mmText(port.clearance), mmText(port.clearanceNeeded));
    // Without a box all three dimensions are 0 and the comparison is skipped, which also avoids
    // dividing by zero. A port of 1.7 m in a box with a longest side of 0.4 m is reported as 4
    // times its size.
    const double largest = std::max({l.box.width, l.box.height, l.box.depth});
    if (largest > 0 && port.length > 3 * largest + kTol)
        l.warnings << QStringLiteral("%1 is %2 mm long, %3 times the size of the box: a narrower "
                                     "port or a higher tuning shortens it.")
                          .arg(port.name, mmText(port.length),
                               QString::number(port.length / largest, 'f', 0));
}

} // namespace encgeo

#pragma once

// The ENCLOSURE tab of the enclosure page: the enclosure type, the chambers (volume, tuning,
// losses), the optional inside size of the box, and the transmission line's geometry, filling,
// driver positions and far end. It holds the "Size it for…" group, whose buttons the page puts
// into suggestionColumn().

#include "boxmodel.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QVBoxLayout;
namespace ui {
class FormGrid;
}

class EnclosureTab : public QWidget {
    Q_OBJECT

public:
    // BoxModel::encType of each row of the type combo: the two bandpass types are listed before
    // the infinite baffle.
    static constexpr int kTypes[6] = {0, 1, 3, 4, 2, 5};
    // The encType of a combo row; a row past the end is the last type.
    static int typeOfRow(int row);
    // The combo row showing encType, or -1.
    static int rowOfType(int encType);

    explicit EnclosureTab(QWidget* parent = nullptr);

    // Puts the model's values into every field without change signals, except the far end,
    // which depends on the mounting (loadFarEnd, after showFor).
    void load(const BoxModel& m);
    void loadFarEnd(const BoxModel& m);
    // Reads the chambers and the inside size back into m; the line's fields only for a line.
    void store(BoxModel& m) const;
    // Rows, headings and groups for the model's type, then refreshLineRows.
    void showFor(const BoxModel& m);
    // The line's rows by shape and far end, the third far-end choice by mounting, the
    // driver-position hints.
    void refreshLineRows(const BoxModel& m);

    QComboBox* typeCombo() const { return encType; }
    QDoubleSpinBox* volumeField() const { return encVolume; }
    QDoubleSpinBox* volumeFrontField() const { return encVolumeFront; }
    QDoubleSpinBox* tuningField() const { return encTuning; }
    QDoubleSpinBox* tuningFrontField() const { return encTuningFront; }
    QComboBox* farEnd() const { return farEndCombo; }
    // The column inside "Size it for…": the suggestion buttons go in above its hint.
    QVBoxLayout* suggestionColumn() const { return suggestionLayout; }

signals:
    // Any field but the type combo was changed by the user.
    void edited();
    // The type combo moved to a row.
    void typeChosen(int row);

private:
    // A number field and the model's value it edits, shown as that value ÷ scale.
    struct NumberField {
        QDoubleSpinBox* spin;
        double BoxModel::*value;
        double scale = 1;
    };
    // The chambers' and the inside size's fields; the line's.
    QList<NumberField> boxNumbers() const;
    QList<NumberField> lineNumbers() const;

    ui::FormGrid* encGrid = nullptr;
    QComboBox* encType = nullptr;
    QLabel* rearHeader = nullptr;
    QLabel* frontHeader = nullptr;
    QDoubleSpinBox* encVolume = nullptr;
    QDoubleSpinBox* encVolumeFront = nullptr;
    QDoubleSpinBox* encTuning = nullptr;
    QDoubleSpinBox* encTuningFront = nullptr;
    QDoubleSpinBox* qlSpin = nullptr;
    QDoubleSpinBox* qlFrontSpin = nullptr;
    QWidget* insideSizeRow = nullptr;
    QDoubleSpinBox* boxWidthSpin = nullptr;
    QDoubleSpinBox* boxHeightSpin = nullptr;
    QDoubleSpinBox* boxDepthSpin = nullptr;
    QDoubleSpinBox* lineLengthSpin = nullptr;
    QComboBox* lineShapeCombo = nullptr;
    QDoubleSpinBox* lineDiameterSpin = nullptr;
    QDoubleSpinBox* lineWidthSpin = nullptr;
    QDoubleSpinBox* lineHeightSpin = nullptr;
    QDoubleSpinBox* lineMouthDiameterSpin = nullptr;
    QDoubleSpinBox* lineMouthWidthSpin = nullptr;
    QDoubleSpinBox* lineMouthHeightSpin = nullptr;
    QLabel* ibHint = nullptr;
    QWidget* sizeItForGroup = nullptr;
    QVBoxLayout* suggestionLayout = nullptr;
    QWidget* lineGroup = nullptr;
    ui::FormGrid* lineGrid = nullptr;
    QDoubleSpinBox* encLineStuffing = nullptr;
    QDoubleSpinBox* lineDriverOffsetSpin = nullptr;
    QLabel* driverPosHint = nullptr;
    QDoubleSpinBox* lineDriver2OffsetSpin = nullptr;
    QLabel* driver2PosHint = nullptr;
    QComboBox* farEndCombo = nullptr;
    QCheckBox* lineDualFlipBox = nullptr;
};

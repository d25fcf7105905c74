#pragma once

#include "prompt.h"

#include "driverrecord.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

class DriverDatabase;
class NoScrollSpinBox;
class QButtonGroup;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

// The datasheet entry form, also where a measured record is reviewed before it is stored:
// every parameter with its unit, suggestions cross-computed from the others, the origin of
// each value in colour, dual-voice-coil wiring, an integrity check and the save.
class DatasheetEntryWidget : public QWidget {
    Q_OBJECT

public:
    explicit DatasheetEntryWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }

public slots:
    void clear();
    // Fills the form and keeps the record's id: saving updates that row, or inserts for -1.
    void loadRecord(const DriverRecord& rec);

signals:
    // After a successful save, with the id of the stored row.
    void driverSaved(int id);

private slots:
    void onSave();
    void onSaveAsNew();
    void onIntegrityCheck();
    void updateHints();
    void updateOriginColors();
    // The legend of the origin colours, and the form's sheet, in the current theme's colours.
    void showLegend();
    void restyleFixedLooks();

private:
    // A box with an origin bit and the suggest buttons that write it.
    struct Marked {
        NoScrollSpinBox* box;
        quint64 bit;
    };

    // Form (datasheetentrywidget_ui.cpp).
    void buildUi();
    QWidget* mkFieldRow(NoScrollSpinBox* box, QPushButton*& button, QLabel*& label,
                        const QString& formula);
    QWidget* mkFieldRow2(NoScrollSpinBox* box, QPushButton*& button, QLabel*& label,
                         const QString& formula, QPushButton*& button2, QLabel*& label2,
                         const QString& text2);
    void connectFields();
    // Scrolls the form so that `widget` (a message just shown) is in view.
    void scrollIntoView(QWidget* widget);
    void scrollToTop();

    // Suggestions and origin marks (datasheetentrywidget_hints.cpp).
    void applySuggestion(QPushButton* button, NoScrollSpinBox* box, quint64 bit);
    void markTyped(NoScrollSpinBox* box, quint64 bit);
    void setCalculated(QDoubleSpinBox* box, double value, quint64 bit);
    // The full-precision value behind a box while it still shows what the form wrote into it
    // (a loaded record, an applied suggestion, a conversion), else the box's value.
    double exactValue(const QDoubleSpinBox* box) const;
    // Sets the box to `value` (held to its range) and keeps `value` behind it.
    void setExactValue(QDoubleSpinBox* box, double value);
    // A value typed over the box: nothing kept behind it any more.
    void forgetExactValue(const QDoubleSpinBox* box);
    // The loaded record's own value for a box that still shows it as loaded, else fromBox:
    // a value held in other units than its box's (mms in kg, the box in g) comes back bit for
    // bit, not through the conversion there and back.
    double recordValue(const QDoubleSpinBox* box, double fromBox) const;
    void resetSuggestButtons();
    void updateVdLabel(double area_m2);

    // Dual voice coil (datasheetentrywidget_coil.cpp).
    void showOneCoil(double value);
    void onReEdited();
    void onOneCoilEdited();
    void onWiringChosen(int id);
    void onDualCoilToggled(bool checked);
    int coilFit(double r) const;
    double testResistance(double bl) const;
    void updateCoilNote(double r);
    // Keeps the room of the longest coil note, fix and conversion report, shown or not.
    void reserveCoilRoom();
    void onCoilFix();
    void rewire(int from, int to);
    QStringList convertForceFactor(int from, int to);
    QString convertField(QDoubleSpinBox* box, const QString& name, double value, quint64 bit);
    void clearWiring();

    // Record, load and save (datasheetentrywidget_record.cpp).
    DriverRecord collectRecord() const;
    QString saveProblem(const DriverRecord& rec) const;
    void save(bool asNew);
    // Before an update: names the values stored beyond the fields' ranges that `rec` would
    // replace by the form's held values, and asks. Keeping puts the stored values back into
    // `rec`; false when the user cancels (nothing is to be saved).
    bool settleHeldValues(DriverRecord& rec);
    // After a load: says which values stored beyond the fields' ranges the form has held, in
    // the status line and on each field's tool tip.
    void showHeldValues(const DriverRecord& loaded);
    // Clears the missing-name message once both names are filled.
    void onNameEdited();

    Prompt* m_prompt = &Prompt::standard();
    DriverDatabase* m_db;
    int m_editingId = -1;
    // The record last loaded: its measurement-only fields go back unchanged on save.
    DriverRecord m_kept;
    // Row m_editingId as stored when the edit began (or as this form last wrote it): a save
    // updates the row only while it still holds this.
    DriverRecord m_asRead;
    quint64 m_originMask = 0;
    quint64 m_userMask = 0;
    bool m_applying = false;
    // Box → (value it held right after the form wrote it, the full-precision value written),
    // for loaded values, applied suggestions and conversions.
    QHash<const QDoubleSpinBox*, QPair<double, double>> m_exactValues;
    // Box → the loaded record's value in the record's units, while m_exactValues holds the load.
    QHash<const QDoubleSpinBox*, double> m_loadedRecordValues;
    int m_wiring = -1; // dualcoil::Wiring
    double m_oneCoil = 0;
    bool m_oneCoilTyped = false;
    bool m_oneCoilUpdating = false;

    // Identification and notes
    QLineEdit* m_make = nullptr;
    QLineEdit* m_model = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_source = nullptr;
    QTextEdit* m_notes = nullptr;

    // Voice coils
    QRadioButton* m_svc = nullptr;
    QRadioButton* m_dvc = nullptr;
    QWidget* m_dvcPanel = nullptr;
    NoScrollSpinBox* m_oneCoilBox = nullptr;
    QRadioButton* m_series = nullptr;
    QRadioButton* m_parallel = nullptr;
    QButtonGroup* m_wiringGroup = nullptr;
    QLabel* m_coilNote = nullptr;
    QLabel* m_legend = nullptr;
    QPushButton* m_coilFix = nullptr;
    QLabel* m_coilChange = nullptr;

    // Parameters
    NoScrollSpinBox* m_re = nullptr;
    NoScrollSpinBox* m_le = nullptr;
    NoScrollSpinBox* m_fs = nullptr;
    NoScrollSpinBox* m_qms = nullptr;
    NoScrollSpinBox* m_qes = nullptr;
    NoScrollSpinBox* m_qts = nullptr;
    NoScrollSpinBox* m_mms = nullptr;
    NoScrollSpinBox* m_cms = nullptr;
    NoScrollSpinBox* m_rms = nullptr;
    NoScrollSpinBox* m_bl = nullptr;
    NoScrollSpinBox* m_dd = nullptr;
    NoScrollSpinBox* m_sd = nullptr;
    NoScrollSpinBox* m_vas = nullptr;
    NoScrollSpinBox* m_spl = nullptr;
    NoScrollSpinBox* m_znom = nullptr;
    NoScrollSpinBox* m_fle = nullptr;
    NoScrollSpinBox* m_kle = nullptr;
    NoScrollSpinBox* m_xmax = nullptr;
    NoScrollSpinBox* m_xlim = nullptr;
    NoScrollSpinBox* m_pe = nullptr;
    NoScrollSpinBox* m_hg = nullptr;
    QLabel* m_vd = nullptr;

    // Suggest buttons (the ...Spl ones derive from the sensitivity)
    QPushButton* m_sugRe = nullptr;
    QPushButton* m_sugQms = nullptr;
    QPushButton* m_sugQes = nullptr;
    QPushButton* m_sugQesSpl = nullptr;
    QPushButton* m_sugQts = nullptr;
    QPushButton* m_sugMms = nullptr;
    QPushButton* m_sugCms = nullptr;
    QPushButton* m_sugRms = nullptr;
    QPushButton* m_sugBL = nullptr;
    QPushButton* m_sugBLSpl = nullptr;
    QPushButton* m_sugDd = nullptr;
    QPushButton* m_sugSd = nullptr;
    QPushButton* m_sugVas = nullptr;
    QPushButton* m_sugVasSpl = nullptr;
    QPushButton* m_sugSpl = nullptr;

    QPushButton* m_saveAsNew = nullptr;
    QLabel* m_status = nullptr;
    QGroupBox* m_checkGroup = nullptr;
    QLabel* m_checkResult = nullptr;

    // The twelve boxes with an origin bit, and the 21 parameter boxes.
    QList<Marked> m_marked;
    QList<NoScrollSpinBox*> m_numberBoxes;
    QList<QPushButton*> m_suggestButtons;
};

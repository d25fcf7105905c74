#pragma once

#include "prompt.h"

#include "driverrecord.h"

#include <QWidget>

#include <array>

class DriverDatabase;
class NoScrollSpinBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextEdit;
namespace entryform {
class ReservedLabel;
}

// The quick measurement form: all readings of a hand measurement on one page, calculated into
// the full parameter set and handed on for review. It never writes to the database.
class QuickEntryWidget : public QWidget {
    Q_OBJECT

public:
    explicit QuickEntryWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }

public slots:
    // Resets the form for a new driver and forgets any driver being edited.
    void clear();
    // Fills the form from a stored driver and remembers it.
    void loadRecord(const DriverRecord& rec);

signals:
    // The computed parameter set; not stored.
    void recordCalculated(const DriverRecord& rec);

private slots:
    void onCalculate();
    void updateFreeAirHints();
    void updatePhysicalHints();

private:
    DriverRecord collectRecord() const;
    void showResults(const DriverRecord& rec);
    // "V pp" while the peak-to-peak format is chosen, else "V rms".
    QString voltageUnit() const;
    void buildUi();
    // Gives each live hint the room of its text with wide figures.
    void reserveHintRoom();
    QGroupBox* buildResultsGroup();

    Prompt* m_prompt = &Prompt::standard();
    DriverDatabase* m_db;
    // The record last calculated or loaded with results; what recordCalculated carries.
    DriverRecord m_record;
    // The driver loadRecord brought in (a default record after clear): its id and the values
    // a measurement never derives go into every record collected from the form.
    DriverRecord m_loaded;

    QLineEdit* m_make = nullptr;
    QLineEdit* m_model = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_measuredBy = nullptr;
    NoScrollSpinBox* m_rs = nullptr;
    NoScrollSpinBox* m_vmeas = nullptr;
    QRadioButton* m_rms = nullptr;
    QRadioButton* m_peakToPeak = nullptr;
    QRadioButton* m_svc = nullptr;
    QRadioButton* m_dvc = nullptr;
    QRadioButton* m_series = nullptr;
    QRadioButton* m_parallel = nullptr;
    QWidget* m_wiringRow = nullptr;
    NoScrollSpinBox* m_re = nullptr;
    NoScrollSpinBox* m_fs = nullptr;
    NoScrollSpinBox* m_vpeak = nullptr;
    NoScrollSpinBox* m_f1 = nullptr;
    NoScrollSpinBox* m_f2 = nullptr;
    NoScrollSpinBox* m_deltaM = nullptr;
    NoScrollSpinBox* m_fo = nullptr;
    NoScrollSpinBox* m_dd = nullptr;
    NoScrollSpinBox* m_vmin = nullptr;
    NoScrollSpinBox* m_f3 = nullptr;
    QTextEdit* m_notes = nullptr;
    // The live hints keep the room of their longest text, so no field moves as they come.
    entryform::ReservedLabel* m_zmaxHint = nullptr;
    entryform::ReservedLabel* m_f12Hint = nullptr;
    entryform::ReservedLabel* m_zminHint = nullptr;
    entryform::ReservedLabel* m_f3Hint = nullptr;
    QLabel* m_status = nullptr;
    QGroupBox* m_results = nullptr;
    std::array<QLabel*, 14> m_values{};
    QLabel* m_verify = nullptr;
};

#pragma once

#include "prompt.h"

#include "plotrangesettings.h"

#include <QWidget>

class DriverDatabase;

// The enclosure modeller page: models side by side, their parameters, results and plots.
class EnclosureWidget : public QWidget {
    Q_OBJECT

public:
    explicit EnclosureWidget(DriverDatabase* db, QWidget* parent = nullptr);

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }

    // The ranges last handed over; the Advanced Settings dialog starts from them.
    const PlotRangeSettings& plotRanges() const { return m_plotRanges; }

public slots:
    void refreshDriverList();
    void addDriverModel(int id);
    // Sets the process-wide speed of sound (m/s); a value that is not a finite positive
    // number is ignored, since every solver divides by it.
    void setSpeedOfSound(double c);
    void setPlotRanges(const PlotRangeSettings& r);

signals:
    void editDriverRequested(int id);

private:
    Prompt* m_prompt = &Prompt::standard();
    DriverDatabase* m_db;
    PlotRangeSettings m_plotRanges;
};

#pragma once

#include "alignments.h"
#include "boxmodel.h"
#include "driverrecord.h"
#include "plotrangesettings.h"
#include "prompt.h"

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QWidget>

#include <optional>

class DiagramView;
class DriverDatabase;
class EnclosureTab;
class ExcursionPlot;
class GroupDelayPlot;
class MaxSplPlot;
class PlotBase;
class PortTab;
class PortVelocityPlot;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class ResponsePlot;
class VoltagePlot;
namespace ui {
class FormGrid;
class SuggestionButton;
} // namespace ui

// The enclosure modeller page: models side by side, their parameters, results and plots.
//
// One class, its implementation spread by role:
//   enclosurewidget.cpp            constructor, accessors
//   enclosurewidget_state.cpp      model list operations, driver binding, names, colours,
//                                  speed of sound, plot feed
//   enclosurewidget_derived.cpp    derived results of each model
//   enclosurewidget_ui.cpp         page frame: tabs, splitters, status line
//   enclosurewidget_modellist.cpp  model list panel and its row painter
//   enclosurewidget_driver.cpp     DRIVER tab, its lock, database comparison and warnings
//   enclosurewidget_enclosuretab.cpp, enclosurewidget_porttab.cpp   ENCLOSURE and PORT tabs
//   enclosurewidget_sync.cpp       form and model synchronisation
//   enclosurewidget_results.cpp    results panel
//   enclosurewidget_plots.cpp      plot panel
//   enclosurewidget_files.cpp      model, project and report files
//   enclosurewidget_events.cpp     driver sheet dialog and event filter
//   enclosurewidget_cabin.cpp      cabin environments
//   enclosurewidget_suggestions.cpp  suggested sizes
//   formkit.h/.cpp                 the form widgets and helpers all tabs use
//   modelnames.h/.cpp              automatic model names and the model list's summary line
class EnclosureWidget : public QWidget {
    Q_OBJECT

public:
    explicit EnclosureWidget(DriverDatabase* db, QWidget* parent = nullptr);
    ~EnclosureWidget() override;

    // Questions, warnings and file choices go through `prompt`; the standard dialogs when
    // null. The main window hands its own.
    void setPrompt(Prompt* prompt) { m_prompt = prompt ? prompt : &Prompt::standard(); }

    // The ranges last handed over; the Advanced Settings dialog starts from them.
    const PlotRangeSettings& plotRanges() const { return m_plotRanges; }

    // The page's models in list order, and the index of the active one (-1 for none).
    const QList<BoxModel>& boxModels() const { return models; }
    int activeModelIndex() const { return activeIndex; }

    // The active model, or null.
    BoxModel* active();
    const BoxModel* active() const;
    // The plot of a plot tab (0 to 5), or null.
    PlotBase* plot(int tab) const;

    // The default base name of project and report files: "3x_Brand_A-Brand_B" from the makes
    // of the models' database drivers, "enclosure" when there are none.
    static QString deriveProjectFileBaseName(const QList<BoxModel>& models, DriverDatabase* db);

    // Whether the page holds models that changed since they were last saved or opened.
    bool hasUnsavedChanges() const;
    // Before the page's models are set aside (another project opened, the window closed):
    // when they changed, asks whether to save them. True when the caller may go on: nothing
    // changed, Discard, or Save with a project save that succeeded; false for Cancel.
    bool askToSaveChanges();

public slots:
    // Also re-reads the models' drivers: a deleted one is let go, and the DRIVER tab's state
    // line follows the active model's record as it is now.
    void refreshDriverList();
    // After the stored drivers were replaced wholesale (their ids now name other drivers):
    // every model lets go of its driver and keeps its own values and the name it shows.
    void forgetDriverBindings();
    void addDriverModel(int driverId);
    // Sets the process-wide speed of sound (m/s); a value that is not a finite positive
    // number is ignored, since every solver divides by it.
    void setSpeedOfSound(double c);
    void setPlotRanges(const PlotRangeSettings& ranges);

signals:
    void editDriverRequested(int driverId);

protected:
    // Marker clicks and drops on the model list; the unlock question on a locked T/S field.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // Model list operations.
    void onModelSelected(int row);
    void onAddModel();
    void onDuplicateModel();
    void onRemoveModel();
    void onRenameModel();
    void onModelColorRequested(const QPoint& pos);
    // Driver binding.
    void onDriverChanged(int row);
    void onResetToDriver();
    void onViewDriverParams();
    // Any field of the three tabs.
    void onParamChanged();
    // Files.
    void onSaveProject();
    void onLoadProject();
    void onSaveModel();
    void onLoadModel();
    void onExportPdf();
    // ENCLOSURE tab: the type combo.
    void onEncTypeChanged(int index);
    // Plots.
    void onPlotTabChanged(int index);
    // Cabin environments.
    void onCabinComboChanged(int index);

private:
    // Frame and panels.
    void buildUi();
    QWidget* buildModelPanel();
    QWidget* buildDriverTab();
    QWidget* buildEnclosureTab();
    QWidget* buildPortTab();
    QWidget* buildResultsPanel();
    QWidget* buildPlotPanel();
    void setStatus(const QString& text, const char* role);

    // Model list and state.
    QColor nextColor() const;
    void refreshAutoName(int index);
    void recalculate(int index);
    void recalculateAll();
    void updatePlot();
    void updateModelList();
    // After a drop on the model list: the models in the list's new row order.
    void reorderAfterDrop();
    // Copies a usable database record's driver values into `model`; false (model unchanged)
    // when the record lacks make, model, fs, Qts or Vas.
    static bool copyDriverInto(BoxModel& model, const DriverRecord& record, int driverId);
    // The record's driver values as a model takes them, held to the DRIVER tab's fields.
    static void takeDriverValues(BoxModel& model, const DriverRecord& record);
    // After `model` took a driver read as `asStored`: the status line names every value the
    // model uses other than stored (held to the entry fields' or the DRIVER tab's ranges), or
    // a warning about an earlier driver is cleared.
    void noteHeldDriverValues(const DriverRecord& asStored, const BoxModel& model);
    // Lets every model whose driver the database no longer holds go of it (values and shown
    // name kept); true when one did.
    bool releaseDeletedDrivers();

    // Form and model synchronisation.
    // activeDriverRecord: m's driver as the database holds it now, or none.
    void readActiveDriverRecord(const BoxModel& m);
    void loadModelIntoFields(int index);
    void clearFields();
    void showFieldsFor(const BoxModel& model);
    void activeModelEdited();

    // DRIVER tab.
    // A T/S field and the model's value it edits.
    struct TsField {
        QDoubleSpinBox* spin;
        double BoxModel::*value;
    };
    QList<TsField> tsBindings() const;
    QList<QDoubleSpinBox*> tsFields() const;
    void lockTsFields();
    void unlockTsFields();
    void updateDriverState();
    void updateAddedMassHint(const BoxModel& model);
    void updateParamWarnings();
    void loadDriverFields(const BoxModel& model);
    void storeDriverFields(BoxModel& model) const;
    void showDriverSetupFor(const BoxModel& model);

    // Plot panel.
    void onScaleEdited(PlotBase* plot, bool persist);
    void applyPower(double watts);
    void applyPerDriverMode(bool perDriver);
    void updateScaleLocks();

    // Other tabs and panels.
    void updatePortReadouts();
    void updateResults();
    void updateSuggestions();
    // The suggestion buttons in the ENCLOSURE tab's "Size it for…" group.
    void buildSuggestionButtons();
    // Copies suggestion `index` into the box fields and the active model.
    void applySuggestion(int index);
    void updateEnclosureDiagram();
    void rebuildCabinCombo();
    void showCabinManager();
    // Writes a model or project document through an atomic save; a failure is reported and
    // leaves an existing file as it was.
    bool saveJsonFile(const QString& path, const QJsonObject& document);
    // The project save behind "Save project…"; true only when a file was written.
    bool saveProject();
    // The models as their files store them, the form the unsaved-changes check compares.
    QList<QJsonObject> storedForm() const;

    // ---- Page state ----
    Prompt* m_prompt = &Prompt::standard();
    DriverDatabase* m_db;
    QList<BoxModel> models;
    int activeIndex = -1;
    bool loadingFields = false;
    bool tsLocked = true;
    std::optional<DriverRecord> activeDriverRecord;
    QList<alignments::Suggestion> suggestions;
    BoxModel suggestionInput;
    bool suggestionInputValid = false;
    QList<ui::SuggestionButton*> suggestionButtons;
    // One database id per row of driverCombo; row 0 is -1 for "(manual entry)".
    QList<int> driverIds;
    PlotRangeSettings m_plotRanges;
    // The models as last saved or opened (storedForm()); empty for a page never saved.
    QList<QJsonObject> m_savedForm;
    // The project file last opened or saved on the page; empty for none.
    QString m_projectFile;
    // By model: the model file it was opened from or last saved to, empty for none. Kept in
    // step with `models`; when it is not (a list operation that does not know it), no model
    // has one.
    QList<QString> m_modelFiles;
    QString modelFileOf(int index) const;
    void setModelFile(int index, const QString& path);
    // The status line's note on the values a file was opened with; empty for none.
    QString m_openNote;
    void showOpenNote(const QString& text);
    void dropOpenNote();

    // ---- Frame ----
    QTabWidget* paramTabs = nullptr;
    QLabel* statusLabel = nullptr;

    // ---- Model list panel ----
    QListWidget* modelList = nullptr;
    QLabel* listHint = nullptr;
    QPushButton* exportButton = nullptr;

    // ---- DRIVER tab ----
    ui::FormGrid* setupGrid = nullptr;
    QComboBox* driverCombo = nullptr;
    QSpinBox* quantitySpin = nullptr;
    QLabel* quantityCaption = nullptr;
    QLabel* coilTypeHint = nullptr;
    QButtonGroup* wiringGroup = nullptr;
    QComboBox* mountingCombo = nullptr;
    QLabel* isobaricHint = nullptr;
    QDoubleSpinBox* addedMassSpin = nullptr;
    QLabel* addedMassHint = nullptr;
    QComboBox* filterOrderCombo = nullptr;
    QDoubleSpinBox* filterFreqSpin = nullptr;
    QDoubleSpinBox* fsSpin = nullptr;
    QDoubleSpinBox* qtsSpin = nullptr;
    QDoubleSpinBox* qesSpin = nullptr;
    QDoubleSpinBox* qmsSpin = nullptr;
    QDoubleSpinBox* vasSpin = nullptr;
    QDoubleSpinBox* reSpin = nullptr;
    QDoubleSpinBox* blSpin = nullptr;
    QDoubleSpinBox* mmsSpin = nullptr;
    QDoubleSpinBox* sdSpin = nullptr;
    QPushButton* editValuesButton = nullptr;
    QPushButton* resetButton = nullptr;
    QPushButton* detailsButton = nullptr;
    QLabel* valuesSourceHint = nullptr;

    // ---- ENCLOSURE and PORT tabs (enclosuretab.h, porttab.h) ----
    EnclosureTab* enclosureTab = nullptr;
    PortTab* portTab = nullptr;

    // ---- Results panel ----
    struct ResultRow {
        QLabel* caption = nullptr;
        QLabel* value = nullptr;
        QLabel* unit = nullptr;
    };
    ResultRow resultRows[7];
    QLabel* warnLabel = nullptr;
    DiagramView* diagramView = nullptr;
    // Holds the drawing beside the plots while the results panel has no room for it.
    QWidget* drawingBesidePlots = nullptr;

    // ---- Plot panel ----
    ResponsePlot* responsePlot = nullptr;
    GroupDelayPlot* groupDelayPlot = nullptr;
    VoltagePlot* voltagePlot = nullptr;
    ExcursionPlot* excursionPlot = nullptr;
    PortVelocityPlot* portVelocityPlot = nullptr;
    MaxSplPlot* maxSplPlot = nullptr;
    QDoubleSpinBox* powerSpin = nullptr;
    QRadioButton* perDriverRadio = nullptr;
    QComboBox* cabinCombo = nullptr;
    QTabBar* plotTabs = nullptr;
    QStackedWidget* plotStack = nullptr;
    QCheckBox* lockLevelBox = nullptr;
    QCheckBox* lockFreqBox = nullptr;
    QWidget* powerRow = nullptr;
    QLabel* powerHint = nullptr;
    QWidget* cabinRow = nullptr;
};

#pragma once
// The main window `Form1`: six input fields, the results table and the sum row, the two
// summary fields, the chart's place, two pictures and four command buttons. The window
// owns the calculation's model and shows its table and sum row through table models.
//
// The command handlers throw what the calculation throws. A command started by its
// button hands the failure to the application's top-level error report (RunCommand);
// nothing here handles a failure itself.
#include <QFileDialog>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/calculation.h"
#include "export/xls_export.h"

namespace Ui {
class TForm1;
}

namespace arvelle {

class GridTableModel;
class HoleChart;
class SheetCommands;

class TForm1 final : public QWidget {
  Q_OBJECT

 public:
  // Runs once while the window is being built: after its controls exist and before
  // `FormCreate` writes the table's header row (the splash screen shows itself there).
  using ControlsCreatedHook = std::function<void(TForm1&)>;

  explicit TForm1(ControlsCreatedHook afterControlsCreated = {}, QWidget* parent = nullptr);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The calculation's inputs, table, sum row, chart series and summary texts.
  PitchCircleModel& Model() { return model_; }
  const PitchCircleModel& Model() const { return model_; }

  // The hole-position chart, showing the model's `Series1`.
  HoleChart* Chart1() const;

  // "About" runs `handler` (it shows the About window modally).
  void SetAboutHandler(std::function<void()> handler) { aboutHandler_ = std::move(handler); }

  // The results table's look as the workbook export takes it: column widths, row
  // heights, the cell font at the window's 96 pixels per inch, colours and alignment.
  GridLook ExportGridLook() const;

  // The save dialog the next "Save" shows: a fresh one for each "Save", offering the path
  // of the last save that went ahead (none at first), and nothing of a cancelled dialog.
  QFileDialog* SaveDialog1() const { return saveDialog1_; }

  // The calculation sheet's print and PDF commands (Ctrl+P and the grids' context menus).
  SheetCommands& Sheet() const { return *sheetCommands_; }

 public slots:
  // "About".
  void BitBtn1Click();
  // "Calculations": the six field texts go to the calculation; the table views, the sum
  // row and `Edit1`, `Edit2` show its results, also those of a run that stopped.
  void BitBtn2Click();
  // "Exit": asks "Exit?" at the centre of the screen's work area and closes the window
  // on Yes.
  void BitBtn3Click();
  // "Save": asks for a file name, then writes the results table into that workbook (a
  // new one, or a sheet added to an existing one); Cancel does nothing.
  void Save_BitBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void AfterControlsCreated();
  void FormCreate();
  void PrepareSaveDialog();
  void SetUpLook();
  void ShowResults();

  std::unique_ptr<Ui::TForm1> ui_;
  PitchCircleModel model_;
  // Declared after the calculation's model, whose grids they listen to, so that they
  // stop listening before the grids go.
  std::unique_ptr<GridTableModel> tableModel_;
  std::unique_ptr<GridTableModel> sumRowModel_;
  QFileDialog* saveDialog1_;
  SheetCommands* sheetCommands_;
  // The folder the first save dialog started in, and the file of the last save.
  QString firstSaveFolder_;
  QString lastSavePath_;
  ControlsCreatedHook afterControlsCreated_;
  std::function<void()> aboutHandler_;
  bool shownBefore_ = false;
};

}  // namespace arvelle

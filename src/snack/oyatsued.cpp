#include "snack/oyatsued.h"

#include "platform/files.h"
#include "platform/platform.h"
#include "remote/host_commands.h"
#include "snack/snack_editor_texts.h"
#include "snack/snack_layout.h"
#include "windows/control_layout.h"
#include "windows/twips_layout.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>

#include <algorithm>

namespace korobo {

namespace {

const QString kPattern = QStringLiteral("*.pac");
const QString kUp = QStringLiteral("..");
constexpr int kPathRole = Qt::UserRole;

}  // namespace

// Title and help across the top; the drive and folder lists on the left with the file list
// beside them; under them the kind and sound lists on the left and the frame of number boxes on
// the right; the two buttons at the bottom, centre and right.
std::span<const ControlSpec> OYATSUED::layout() {
  using K = ControlKind;
  static const ControlSpec table[] = {
      {"Label1",
       K::Label,
       snack::kEditorCaption,
       {165, 165, 8670, 420},
       bindTo<&OYATSUED::label1_>},
      {"Label5", K::Label, u"", {165, 675, 8670, 1440}, bindTo<&OYATSUED::label5_>},
      {"Drive1",
       K::DropDownList,
       u"",
       {165, 2205, 4290, 360},
       bindTo<&OYATSUED::drive1_>,
       nullptr,
       u"ドライブ"},
      {"Dir1",
       K::ListBox,
       u"",
       {165, 2655, 4290, 3150},
       bindTo<&OYATSUED::dir1_>,
       nullptr,
       u"フォルダ"},
      {"File1",
       K::ListBox,
       u"",
       {4545, 2205, 4290, 3600},
       bindTo<&OYATSUED::file1_>,
       nullptr,
       u"おやつのファイル"},
      {"Label9", K::Label, u"元々のおやつの種類", {165, 5895, 4290, 240}},
      {"Combo1",
       K::DropDownList,
       u"",
       {165, 6225, 4290, 360},
       bindTo<&OYATSUED::combo1_>,
       nullptr,
       "Label9"},
      {"Label10", K::Label, u"おやつを食べるときの元々の音", {165, 6765, 4290, 240}},
      {"Label2", K::Label, u"(ペットによって変わります)", {165, 7095, 4290, 240}},
      {"Combo3",
       K::DropDownList,
       u"",
       {165, 7425, 4290, 360},
       bindTo<&OYATSUED::combo3_>,
       nullptr,
       "Label10"},
      {"Frame1", K::Frame, u"", {4545, 5895, 4290, 1890}},
      {"Label6", K::Label, u"残り個数", {180, 330, 900, 240}, nullptr, "Frame1"},
      {"Text1",
       K::TextBox,
       u"",
       {1095, 270, 2760, 360},
       bindTo<&OYATSUED::text1_>,
       "Frame1",
       "Label6"},
      {"Label7", K::Label, u"個", {3945, 330, 240, 240}, nullptr, "Frame1"},
      {"Label3", K::Label, u"賞味期限", {180, 825, 900, 240}, nullptr, "Frame1"},
      {"Text3",
       K::TextBox,
       u"",
       {1095, 765, 2760, 360},
       bindTo<&OYATSUED::text3_>,
       "Frame1",
       "Label3"},
      {"Label4", K::Label, u"日", {3945, 825, 240, 240}, nullptr, "Frame1"},
      {"Label8", K::Label, u"カロリー？", {180, 1320, 900, 240}, nullptr, "Frame1"},
      {"Text4",
       K::TextBox,
       u"",
       {1095, 1260, 2760, 360},
       bindTo<&OYATSUED::text4_>,
       "Frame1",
       "Label8"},
      {"Command3",
       K::Button,
       u"おやつを増やす!!",
       {3030, 7875, 2850, 360},
       bindTo<&OYATSUED::command3_>},
      {"Command4", K::Button, u"終了", {7635, 7875, 1200, 360}, bindTo<&OYATSUED::command4_>},
  };
  return table;
}

OYATSUED::OYATSUED(Platform& platform, HostCommands& host, std::function<void()> showMain,
                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      platform_(platform),
      host_(host),
      showMain_(std::move(showMain)) {
  setObjectName(QStringLiteral("OYATSUED"));
  setWindowTitle(QString::fromUtf16(snack::kEditorCaption));
  useJapaneseFont(this);
  setClientSizeInTwips(this, 9000, 8400);
  createControls(this, layout());
  QFont titleFont = label1_->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
  titleFont.setBold(true);
  label1_->setFont(titleFont);
  connectHandlers();

  startFolder_ =
      platform_.programFolder.empty() ? QDir::currentPath() : toQString(platform_.programFolder);
  Form_Load();
}

void OYATSUED::connectHandlers() {
  connect(drive1_, &QComboBox::activated, this, &OYATSUED::Drive1_Change);
  connect(dir1_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // Entering an unreadable folder is refused quietly; the list stays where it was.
    if (item) enterFolder(item->data(kPathRole).toString());
  });
  connect(file1_, &QListWidget::itemClicked, this, &OYATSUED::File1_Click);
  connect(file1_, &QListWidget::itemActivated, this, [this] {
    // Return key; a double click has already loaded the file through its click.
    if (QGuiApplication::mouseButtons() == Qt::NoButton) File1_Click();
  });
  // A pick with the keys (arrows, Home, End, a typed name, Space) selects, and loads the file as
  // a click does, whatever was current before; a click loads through its own signal, so a change
  // made with a button down is left to it. The focus arriving by Tab only makes an item current,
  // without selecting it: no choice of the user's, so nothing loads.
  connect(file1_, &QListWidget::itemSelectionChanged, this, [this] {
    const QListWidgetItem* current = file1_->currentItem();
    if (current && current->isSelected() && QGuiApplication::mouseButtons() == Qt::NoButton)
      File1_Click();
  });
  connect(text1_, &QLineEdit::textChanged, this, &OYATSUED::Text1_Change);
  connect(text3_, &QLineEdit::textChanged, this, &OYATSUED::Text3_Change);
  connect(text4_, &QLineEdit::textChanged, this, &OYATSUED::Text4_Change);
  connect(combo1_, &QComboBox::activated, this, &OYATSUED::Combo1_Click);
  connect(combo3_, &QComboBox::activated, this, &OYATSUED::Combo3_Click);
  connect(command3_, &QPushButton::clicked, this, &OYATSUED::Command3_Click);
  connect(command4_, &QPushButton::clicked, this, &OYATSUED::Command4_Click);
}

void OYATSUED::Form_Load() {
  combo1_->addItems(snack::kindTexts());
  combo3_->addItems(snack::soundTexts());
  // Nothing is picked until a file is loaded.
  combo1_->setCurrentIndex(-1);
  combo3_->setCurrentIndex(-1);
  label5_->setText(snack::editorHelpText());
  fillDrives();
  enterFolder(startFolder_);
}

void OYATSUED::fillDrives() {
  QStringList roots{QDir::rootPath()};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) roots.append(volume.rootPath());
  roots.removeDuplicates();
  std::sort(roots.begin(), roots.end());
  const QSignalBlocker block(drive1_);
  drive1_->clear();
  for (const QString& root : roots) drive1_->addItem(QDir::toNativeSeparators(root), root);
}

void OYATSUED::selectDriveOf(const QString& path) {
  const QString root = QStorageInfo(path).rootPath();
  int i = drive1_->findData(root);
  const QSignalBlocker block(drive1_);
  if (i < 0) {
    drive1_->addItem(QDir::toNativeSeparators(root), root);
    i = drive1_->count() - 1;
  }
  drive1_->setCurrentIndex(i);
}

bool OYATSUED::enterFolder(const QString& path) {
  const QFileInfo info(path);
  // A folder is entered only when it can be listed.
  if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return false;
  const QString folder = info.canonicalFilePath();
  QDir dir(folder);

  dir1_->clear();
  auto* here = new QListWidgetItem(QDir::toNativeSeparators(folder), dir1_);
  here->setData(kPathRole, folder);
  QFont bold = here->font();
  bold.setBold(true);
  here->setFont(bold);
  if (!dir.isRoot()) {
    auto* up = new QListWidgetItem(kUp, dir1_);
    up->setData(kPathRole, QDir::cleanPath(folder + QLatin1Char('/') + kUp));
  }
  const auto subfolders =
      dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& sub : subfolders) {
    auto* item = new QListWidgetItem(QStringLiteral("  ") + sub.fileName(), dir1_);
    item->setData(kPathRole, sub.absoluteFilePath());
  }
  dirPath_ = folder;
  // A snack write cut short by a crash left its temporary file beside the snack.
  removeStaleTemporaryFiles(toPath(folder), openedAt_);
  selectDriveOf(folder);
  Dir1_Change();
  return true;
}

void OYATSUED::Drive1_Change() { enterDrive(); }

void OYATSUED::Dir1_Change() { showFolderFiles(); }

void OYATSUED::File1_Click() { openSelectedFile(); }

void OYATSUED::Text1_Change() { boxChanged(SnackEditorModel::Box::Count, text1_); }

void OYATSUED::Text3_Change() { boxChanged(SnackEditorModel::Box::BestBefore, text3_); }

void OYATSUED::Text4_Change() { boxChanged(SnackEditorModel::Box::Calories, text4_); }

void OYATSUED::Combo1_Click(int index) { pickKind(index); }

void OYATSUED::Combo3_Click(int index) { pickSound(index); }

void OYATSUED::Command3_Click() { writeSnack(); }

void OYATSUED::Command4_Click() { leave(); }

void OYATSUED::enterDrive() {
  const QString root = drive1_->currentData().toString();
  // A drive that cannot be entered (no medium, unreachable) puts the list back, without a word.
  if (!enterFolder(root)) selectDriveOf(dirPath_);
}

void OYATSUED::showFolderFiles() {
  fileFolder_ = dirPath_;
  fillFiles();
  // The loaded file goes with the list it was picked from: once the folder changes, the refill
  // must not write a file of a folder the user no longer sees.
  model_.reset();
  showModel();
}

void OYATSUED::fillFiles() {
  // Filling the list chooses nothing.
  const QSignalBlocker quiet(file1_);
  file1_->clear();
  const auto files = QDir(fileFolder_).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& file : files)
    if (matchesPattern(file.fileName(), kPattern)) file1_->addItem(file.fileName());
}

void OYATSUED::openSelectedFile() {
  fileFolder_ = dirPath_;
  const QListWidgetItem* item = file1_->currentItem();
  if (!item) return;
  OpenFile(QDir(fileFolder_).filePath(item->text()));
}

void OYATSUED::OpenFile(const QString& path) {
  auto r = model_.OpenFile(path);
  showModel();
  if (!r) reportError(r.error().message);
}

void OYATSUED::boxChanged(SnackEditorModel::Box box, QLineEdit* edit) {
  model_.setText(box, edit->text());
  showModel();
  edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void OYATSUED::pickKind(int index) {
  model_.pickKind(index);
  showModel();
}

void OYATSUED::pickSound(int index) {
  model_.pickSound(index);
  showModel();
}

void OYATSUED::writeSnack() {
  auto r = model_.write();
  showModel();
  if (!r) reportError(r.error().message);
}

void OYATSUED::showModel() {
  // The model has run its rules already; the widgets only follow, without new change events.
  const std::pair<SnackEditorModel::Box, QLineEdit*> boxes[] = {
      {SnackEditorModel::Box::Count, text1_},
      {SnackEditorModel::Box::BestBefore, text3_},
      {SnackEditorModel::Box::Calories, text4_}};
  for (const auto& [box, edit] : boxes) {
    const QString text = model_.text(box);
    if (edit->text() == text) continue;
    const QSignalBlocker block(edit);
    edit->setText(text);  // caret to the end, as the rules want
  }
  const QSignalBlocker block1(combo1_);
  combo1_->setCurrentIndex(model_.kindIndex());
  const QSignalBlocker block3(combo3_);
  combo3_->setCurrentIndex(model_.soundIndex());
  // Nothing to refill until a file is loaded.
  command3_->setEnabled(model_.hasFile());
}

void OYATSUED::reportError(const QString& text) {
  platform_.dialogs.showError(snack::kEditorErrorTitle, text);
}

void OYATSUED::closeEvent(QCloseEvent* event) {
  // Refused and hidden instead: with the main window hidden, an accepted close of the last
  // visible window would end the application.
  event->ignore();
  leave();
}

void OYATSUED::leave() {
  // The wait yields, so a second press or a close by the frame may arrive meanwhile.
  const bool left = leave_([this] {
    hide();
    // A new opening starts with empty boxes and lists at the host folder.
    model_.reset();
    showModel();
    fillDrives();
    enterFolder(startFolder_);

    // Not running means nothing to close; the restart below still follows.
    (void)host_.closeHost();
    waitForTheHostToClose();
    if (auto r = host_.startHost(); !r) platform_.dialogs.notify(r.error().message);
  });
  // Once the leave has ended, so that the editor can be opened and left again from there.
  if (left && showMain_) showMain_();
}

void OYATSUED::waitForTheHostToClose() {
  // A host still closing takes the new start for a second instance, which ends at once: no
  // host at all. So the start waits, yielding, until the old host's window and process are
  // gone (a second at least, as ever; bounded, for a host that does not close).
  const double start = platform_.clock.seconds();
  for (;;) {
    const double waited = platform_.clock.seconds() - start;
    if (waited >= kHostCloseTimeout) break;
    if (waited >= 1.0 && platform_.host.hostGone(kHostTitlePrefix)) break;
    QCoreApplication::processEvents();
    platform_.clock.sleepFor(0.01);
  }
}

}  // namespace korobo

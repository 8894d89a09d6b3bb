#include "snack/oyatsued.h"

#include "platform/files.h"
#include "platform/platform.h"
#include "remote/host_commands.h"
#include "snack/snack_editor_texts.h"
#include "snack/snack_layout.h"
#include "windows/twips_layout.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace korobo {

namespace {

const QString kPattern = QStringLiteral("*.pac");
const QString kUp = QStringLiteral("..");
constexpr int kPathRole = Qt::UserRole;

template <class W>
W* named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

QLabel* label(const QString& name, const QString& caption) {
  return named(new QLabel(caption), name);
}

}  // namespace

OYATSUED::OYATSUED(Platform& platform, HostCommands& host, std::function<void()> showMain,
                   QWidget* parent)
    : QWidget(parent, Qt::Window),
      platform_(platform),
      host_(host),
      showMain_(std::move(showMain)) {
  setObjectName(QStringLiteral("OYATSUED"));
  setWindowTitle(snack::kEditorCaption);
  useJapaneseFont(this);
  startFolder_ =
      platform_.programFolder.empty() ? QDir::currentPath() : toQString(platform_.programFolder);
  buildControls();
  Form_Load();
}

void OYATSUED::buildControls() {
  Label1 = label(QStringLiteral("Label1"), snack::kEditorCaption);
  QFont titleFont = Label1->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
  titleFont.setBold(true);
  Label1->setFont(titleFont);
  Label5 = label(QStringLiteral("Label5"), QString());
  Label5->setWordWrap(true);

  Drive1 = named(new QComboBox, QStringLiteral("Drive1"));
  Dir1 = named(new QListWidget, QStringLiteral("Dir1"));
  File1 = named(new QListWidget, QStringLiteral("File1"));
  Dir1->setMinimumHeight(150);
  File1->setMinimumHeight(150);

  Label9 = label(QStringLiteral("Label9"), QStringLiteral("元々のおやつの種類"));
  Combo1 = named(new QComboBox, QStringLiteral("Combo1"));
  Label10 = label(QStringLiteral("Label10"), QStringLiteral("おやつを食べるときの元々の音"));
  Label2 = label(QStringLiteral("Label2"), QStringLiteral("(ペットによって変わります)"));
  Combo3 = named(new QComboBox, QStringLiteral("Combo3"));

  Frame1 = named(new QGroupBox, QStringLiteral("Frame1"));
  Label6 = label(QStringLiteral("Label6"), QStringLiteral("残り個数"));
  Text1 = named(new QLineEdit, QStringLiteral("Text1"));
  Label7 = label(QStringLiteral("Label7"), QStringLiteral("個"));
  Label3 = label(QStringLiteral("Label3"), QStringLiteral("賞味期限"));
  Text3 = named(new QLineEdit, QStringLiteral("Text3"));
  Label4 = label(QStringLiteral("Label4"), QStringLiteral("日"));
  Label8 = label(QStringLiteral("Label8"), QStringLiteral("カロリー？"));
  Text4 = named(new QLineEdit, QStringLiteral("Text4"));

  Command3 = named(new QPushButton(QStringLiteral("おやつを増やす!!")), QStringLiteral("Command3"));
  Command4 = named(new QPushButton(QStringLiteral("終了")), QStringLiteral("Command4"));

  auto* frameGrid = new QGridLayout(Frame1);
  frameGrid->addWidget(Label6, 0, 0);
  frameGrid->addWidget(Text1, 0, 1);
  frameGrid->addWidget(Label7, 0, 2);
  frameGrid->addWidget(Label3, 1, 0);
  frameGrid->addWidget(Text3, 1, 1);
  frameGrid->addWidget(Label4, 1, 2);
  frameGrid->addWidget(Label8, 2, 0);
  frameGrid->addWidget(Text4, 2, 1);

  auto* lists = new QVBoxLayout;
  lists->addWidget(Label9);
  lists->addWidget(Combo1);
  lists->addSpacing(6);
  lists->addWidget(Label10);
  lists->addWidget(Label2);
  lists->addWidget(Combo3);
  lists->addStretch();

  auto* buttons = new QGridLayout;
  buttons->setColumnStretch(0, 1);
  buttons->setColumnStretch(1, 1);
  buttons->setColumnStretch(2, 1);
  buttons->addWidget(Command3, 0, 1);
  buttons->addWidget(Command4, 0, 2, Qt::AlignRight);

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(Label5, 1, 0, 1, 2);
  grid->addWidget(Drive1, 2, 0);
  grid->addWidget(Dir1, 3, 0);
  grid->addWidget(File1, 2, 1, 2, 1);
  grid->addLayout(lists, 4, 0);
  grid->addWidget(Frame1, 4, 1);
  grid->addLayout(buttons, 5, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(3, 1);
  resize(600, 560);

  connect(Drive1, &QComboBox::activated, this, &OYATSUED::Drive1_Change);
  connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // Entering an unreadable folder is refused quietly; the list stays where it was.
    if (item) enterFolder(item->data(kPathRole).toString());
  });
  connect(File1, &QListWidget::itemClicked, this, &OYATSUED::File1_Click);
  connect(File1, &QListWidget::itemActivated, this, [this] {
    // Return key; a double click has already loaded the file through its click.
    if (QGuiApplication::mouseButtons() == Qt::NoButton) File1_Click();
  });
  connect(Text1, &QLineEdit::textChanged, this, &OYATSUED::Text1_Change);
  connect(Text3, &QLineEdit::textChanged, this, &OYATSUED::Text3_Change);
  connect(Text4, &QLineEdit::textChanged, this, &OYATSUED::Text4_Change);
  connect(Combo1, &QComboBox::activated, this, &OYATSUED::Combo1_Click);
  connect(Combo3, &QComboBox::activated, this, &OYATSUED::Combo3_Click);
  connect(Command3, &QPushButton::clicked, this, &OYATSUED::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &OYATSUED::Command4_Click);
}

void OYATSUED::Form_Load() {
  Combo1->addItems(snack::kindTexts());
  Combo3->addItems(snack::soundTexts());
  // Nothing is picked until a file is loaded.
  Combo1->setCurrentIndex(-1);
  Combo3->setCurrentIndex(-1);
  Label5->setText(snack::editorHelpText());
  fillDrives();
  enterFolder(startFolder_);
}

void OYATSUED::fillDrives() {
  QStringList roots{QDir::rootPath()};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady()) roots.append(volume.rootPath());
  roots.removeDuplicates();
  std::sort(roots.begin(), roots.end());
  const QSignalBlocker block(Drive1);
  Drive1->clear();
  for (const QString& root : roots) Drive1->addItem(QDir::toNativeSeparators(root), root);
}

void OYATSUED::selectDriveOf(const QString& path) {
  const QString root = QStorageInfo(path).rootPath();
  int i = Drive1->findData(root);
  const QSignalBlocker block(Drive1);
  if (i < 0) {
    Drive1->addItem(QDir::toNativeSeparators(root), root);
    i = Drive1->count() - 1;
  }
  Drive1->setCurrentIndex(i);
}

bool OYATSUED::enterFolder(const QString& path) {
  const QFileInfo info(path);
  // A folder is entered only when it can be listed.
  if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return false;
  const QString folder = info.canonicalFilePath();
  QDir dir(folder);

  Dir1->clear();
  auto* here = new QListWidgetItem(QDir::toNativeSeparators(folder), Dir1);
  here->setData(kPathRole, folder);
  QFont bold = here->font();
  bold.setBold(true);
  here->setFont(bold);
  if (!dir.isRoot()) {
    auto* up = new QListWidgetItem(kUp, Dir1);
    up->setData(kPathRole, QDir::cleanPath(folder + QLatin1Char('/') + kUp));
  }
  const auto subfolders =
      dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& sub : subfolders) {
    auto* item = new QListWidgetItem(QStringLiteral("  ") + sub.fileName(), Dir1);
    item->setData(kPathRole, sub.absoluteFilePath());
  }
  dirPath_ = folder;
  // A snack write cut short by a crash left its temporary file beside the snack.
  removeStaleTemporaryFiles(toPath(folder), openedAt_);
  selectDriveOf(folder);
  Dir1_Change();
  return true;
}

void OYATSUED::Drive1_Change() {
  const QString root = Drive1->currentData().toString();
  // A drive that cannot be entered (no medium, unreachable) puts the list back, without a word.
  if (!enterFolder(root)) selectDriveOf(dirPath_);
}

void OYATSUED::Dir1_Change() {
  fileFolder_ = dirPath_;
  fillFiles();
}

void OYATSUED::fillFiles() {
  File1->clear();
  const auto files = QDir(fileFolder_).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& file : files)
    if (matchesPattern(file.fileName(), kPattern)) File1->addItem(file.fileName());
}

void OYATSUED::File1_Click() {
  fileFolder_ = dirPath_;
  const QListWidgetItem* item = File1->currentItem();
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

void OYATSUED::Text1_Change() { boxChanged(SnackEditorModel::Box::Count, Text1); }
void OYATSUED::Text3_Change() { boxChanged(SnackEditorModel::Box::BestBefore, Text3); }
void OYATSUED::Text4_Change() { boxChanged(SnackEditorModel::Box::Calories, Text4); }

void OYATSUED::Combo1_Click(int index) {
  model_.pickKind(index);
  showModel();
}

void OYATSUED::Combo3_Click(int index) {
  model_.pickSound(index);
  showModel();
}

void OYATSUED::Command3_Click() {
  auto r = model_.write();
  showModel();
  if (!r) reportError(r.error().message);
}

void OYATSUED::showModel() {
  // The model has run its rules already; the widgets only follow, without new change events.
  const std::pair<SnackEditorModel::Box, QLineEdit*> boxes[] = {
      {SnackEditorModel::Box::Count, Text1},
      {SnackEditorModel::Box::BestBefore, Text3},
      {SnackEditorModel::Box::Calories, Text4}};
  for (const auto& [box, edit] : boxes) {
    const QString text = model_.text(box);
    if (edit->text() == text) continue;
    const QSignalBlocker block(edit);
    edit->setText(text);  // caret to the end, as the rules want
  }
  const QSignalBlocker block1(Combo1);
  Combo1->setCurrentIndex(model_.kindIndex());
  const QSignalBlocker block3(Combo3);
  Combo3->setCurrentIndex(model_.soundIndex());
}

void OYATSUED::reportError(const QString& text) {
  platform_.dialogs.showError(snack::kEditorErrorTitle, text);
}

void OYATSUED::Command4_Click() { runExitSequence(); }

void OYATSUED::closeEvent(QCloseEvent* event) {
  // Refused and hidden instead: with the main window hidden, an accepted close of the last
  // visible window would end the application.
  event->ignore();
  runExitSequence();
}

void OYATSUED::runExitSequence() {
  if (exiting_) return;
  exiting_ = true;
  hide();
  // A new opening starts with empty boxes and lists at the host folder.
  model_.reset();
  showModel();
  fillDrives();
  enterFolder(startFolder_);

  // Not running means nothing to close; the restart below still follows.
  (void)host_.closeHost();
  waitOneSecondYielding();
  if (auto r = host_.startHost(); !r) platform_.dialogs.notify(r.error().message);
  exiting_ = false;
  if (showMain_) showMain_();
}

void OYATSUED::waitOneSecondYielding() {
  const double start = platform_.clock.seconds();
  while (platform_.clock.seconds() - start < 1.0) {
    QCoreApplication::processEvents();
    platform_.clock.sleepFor(0.01);
  }
}

}  // namespace korobo

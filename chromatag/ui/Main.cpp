// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/Main.h"

#include "chromatag/core/Backup.h"
#include "chromatag/core/ConfigText.h"
#include "chromatag/core/Convert.h"
#include "chromatag/core/GameHome.h"
#include "chromatag/core/Main.h"
#include "chromatag/core/NameCheck.h"
#include "chromatag/core/NameFiles.h"
#include "chromatag/ui/Colours.h"
#include "chromatag/ui/Controls.h"
#include "chromatag/ui/FMAbout.h"
#include "chromatag/ui/FMLaunch.h"
#include "chromatag/ui/FMSetup.h"
#include "chromatag/ui/FunNameEdit.h"
#include "chromatag/ui/GamePreview.h"
#include "chromatag/ui/Pickers.h"
#include "chromatag/ui/ProgramIcon.h"
#include "game/Game.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/LegacyLayout.h"
#include "platform/ui/PathText.h"
#include "platform/ui/Pressable.h"
#include "platform/ui/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace chromatag::ui {

namespace {

using suite::ui::MessageBox;
using suite::ui::PathBytes;
using suite::ui::PathText;

// Runs the main window around the name editor. A change in the editor converts the name at once
// for the preview and the check line, while the FunCode box and a saved file use funCode_, which
// is rebuilt only when Edit1Click finds the editor modified. Construction builds the controls,
// menus and tray icon before the steps that read the settings and the last name, since those steps
// fill them. The dialogs work on the shared Program, so the parts drawn from its settings are
// refreshed after setup. On destruction the settings, the window position and the name are written
// back.
const QString PlainTitle = QStringLiteral("Chromatag");
const QString LinkTitle = QStringLiteral("By Arena Dispatch");
constexpr ColorValue LinkBlue = 0xFF0000;
constexpr int DesignedWidth = 411;
constexpr int TitleInterval = 3050; // ms

// Changes one role of the control's palette in all colour groups and leaves its other roles as
// they were. Despite its name it also sets grounds, through the Window and Base roles.
void SetTextColour(QWidget* control, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
}

// The FunCode box shows each escape byte (where the settings write codes with it) as the caret,
// so that what is copied from it can be typed into the console; the bytes themselves are kept
// apart.
QString FunCodeText(const std::string& funCode) {
    QString text = suite::ui::FromCp1252(funCode);
    text.replace(QChar(game::EscapeMarker), QChar(game::ColourMarker));
    return text;
}

// The check's line may wrap once.
constexpr int NameCheckLines = 2;

// `text` broken into at most `lines` lines of `width` at its blanks, the last one cut with "…"
// when more would follow.
QString FitLines(const QString& text, const QFont& font, int width, int lines) {
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QStringList shown;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const qsizetype end = line.textStart() + line.textLength();
        // Only the last permitted line is cut, and only when text would remain after it. With
        // lines = 2, the first line leaves shown.size() at 0 and is taken whole; at the second it
        // is 1, so everything from that line's start is elided into one width. Text that ends on
        // the second line stays uncut.
        if (static_cast<int>(shown.size()) == lines - 1 && end < text.size()) {
            shown << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        // Trimming drops the blank at which the line was broken.
        shown << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown.join(u'\n');
}

// The height `lines` lines of `font` take as a label draws them, "…" (which may come from another
// font) included: the lines' own heights, which a whole number of line spacings can fall short of.
int LinesHeight(const QFont& font, int lines) {
    // The final newline is chopped so that no empty line is measured: for 2 lines the sample is
    // "Xg…", a newline and "Xg…". The 1000 by 1000 box leaves the text unwrapped, so its height
    // depends on the font and the number of lines alone.
    const QString text = QStringLiteral("Xg\u2026\n").repeated(lines).chopped(1);
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

// The game shows an escape byte as it stands; the preview shows it as the symbol of the escape
// byte, so that it is seen and never taken for a colour code.
QString RawBytesShown(QString name) {
    name.replace(QChar(game::EscapeMarker), QChar(0x241B));
    return name;
}

} // namespace

// BuildControls comes first because the later steps use the widgets it creates, and BuildTray
// comes before AddToTray. RestoreName already refreshes the check when it loads a name; the
// ShowNameCheck near the end also covers a start with no name to restore, where the editor's text
// never changes.
TMainForm::TMainForm(Program& program, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      program_(program) {
    setObjectName(QStringLiteral("MainForm"));
    setFont(suite::ui::LegacyFont());
    BuildControls();
    BuildMenus();

    setWindowTitle(Caption);
    // Label1 is built with the link's text, so this first call turns it to the plain title; the
    // timer shows the link one interval later.
    ChangeTitle();
    BuildTray();
    ApplyPosition();
    TrayIcon->AddToTray();
    StartupBackup();
    RestoreName();
    program_.desktop.playWave(PathText(program_.settings.SoundFile1));
    ApplyColours();
    LoadBackground();
    SetFonts();
    ShowNameCheck();
    ShowGameConfig();
    FunName->setFocus();
}

TMainForm::~TMainForm() {
    // The child widgets still exist here, since QWidget deletes them only after this body.
    // FormDestroy needs them: it reads the name from the editor and takes the tray icon away.
    FormDestroy();
}

void TMainForm::BuildControls() {
    Label1 = new QLabel(LinkTitle, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(128, 8, 153, 17);
    Label1->installEventFilter(this);
    // The label takes turns as link and plain title, so the state is tested when it is pressed,
    // not when the action is set up.
    suite::ui::MakePressable(Label1, QAccessible::Link, [this] {
        if (titleIsLink_) VisitWebpage();
    });

    // The index i ties a panel to its Palette entry: ColorPanels keeps the same order, and
    // ColorClick takes the index. Panels are 48 pixels apart and 41 wide, so they start at x 16,
    // 64, 112 and so on, with gaps of 7.
    for (size_t i = 0; i < Palette.size(); ++i) {
        QFrame* panel = new QFrame(this);
        panel->setObjectName(QString::fromLatin1(Palette[i].panel));
        panel->setToolTip(QString::fromLatin1(Palette[i].hint));
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(2);
        panel->setAutoFillBackground(true);
        SetTextColour(panel, QPalette::Window, ToQColor(Palette[i].value));
        panel->setCursor(Qt::PointingHandCursor);
        panel->setGeometry(16 + 48 * static_cast<int>(i), 32, 41, 25);
        panel->installEventFilter(this);
        suite::ui::MakePressable(panel, QAccessible::Button, [this, i] { ColorClick(i); });
        panel->setAccessibleName(QString::fromLatin1(Palette[i].hint));
        panel->setAccessibleDescription(
            QStringLiteral("Colours the selected letters, or the letters typed next"));
        ColorPanels[i] = panel;
    }

    FunName = new FunNameEdit(this);
    FunName->setObjectName(QStringLiteral("FunName"));
    FunName->setToolTip(
        QStringLiteral("FunName - This shows the colors that will be used in Quake3"));
    FunName->setGeometry(16, 64, 377, 21);
    FunName->setAccessibleName(QStringLiteral("FunName"));
    // The signal also comes for a change of colour alone, so the preview follows recolouring as
    // well as typing.
    connect(FunName, &QTextEdit::textChanged, this, &TMainForm::ShowNameCheck);
    // The name has one line, so Enter is free: it shows the FunCode, as a click in its box does.
    connect(FunName, &FunNameEdit::EnterPressed, this, &TMainForm::Edit1Click);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::ClickFocus); // the Tab key passes it by
    Edit1->setCursor(Qt::ArrowCursor);
    Edit1->setToolTip(QStringLiteral("FunCode - The code to write in the console or cfg file"));
    Edit1->setAccessibleName(QStringLiteral("FunCode"));
    Edit1->setGeometry(16, 88, 377, 21);
    // A read-only line edit has no clicked signal; eventFilter sees the mouse release and calls
    // Edit1Click.
    Edit1->installEventFilter(this);

    // Animated names are not available in this version; the controls stay disabled.
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setEnabled(false);
    CheckBox1->setGeometry(16, 116, 15, 17);
    CheckBox1->installEventFilter(this);
    connect(CheckBox1, &QCheckBox::clicked, this, &TMainForm::CheckBox1Click);
    Label2 = new QLabel(QStringLiteral("Animated Name"), this);
    Label2->setEnabled(false);
    Label2->move(32, 116);
    CheckBox1->setAccessibleName(Label2->text()); // its caption is the label beside it
    Label3 = new QLabel(QStringLiteral("Edit Name No."), this);
    Label3->setEnabled(false);
    Label3->move(272, 116);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    for (int n = 1; n <= 25; ++n)
        ListBox1->addItem(QString::number(n));
    ListBox1->setEnabled(false);
    ListBox1->setGeometry(344, 112, 49, 19);
    ListBox1->setAccessibleName(Label3->text());

    // `button` is a reference to the member pointer, so the assignment in the loop below fills
    // Button1 to Button5 themselves, although the table is const.
    const struct {
        QPushButton*& button;
        const char* caption;
        std::function<void()> click;
    } buttons[] = {
        {Button1, "Setup", [this] { ShowSetupForm(); }}, {Button2, "Save", [this] { SaveClick(); }},
        {Button3, "About", [this] { ShowAboutForm(); }}, {Button4, "Open", [this] { OpenClick(); }},
        {Button5, "Quit", [this] { ExitProgram(); }},
    };
    // Five buttons of 75 pixels in steps of 80 start at 8, 88, 168, 248 and 328. The last ends at
    // 403, which leaves the same 8 pixels at the right of the designed width of 411. A sixth would
    // not fit in this row.
    int left = 8;
    for (const auto& b : buttons) {
        b.button = new QPushButton(QString::fromLatin1(b.caption), this);
        b.button->setGeometry(left, 144, 75, 25);
        left += 80;
        connect(b.button, &QPushButton::clicked, this, b.click);
    }

    // What the game makes of the name, under the form as it was: in the form's own font, whatever
    // font the settings give the window, and as high as that font needs on this system, so that
    // no text of theirs is cut.
    const QFont lines = suite::ui::LegacyFont();
    const int line = QFontMetrics(lines).lineSpacing();
    GameName = new GamePreview(this);
    GameName->setObjectName(QStringLiteral("GameName"));
    GameName->setToolTip(QStringLiteral("The name as the game will show it"));
    GameName->setFont(lines);
    // The strip keeps at least the height of the edit boxes: a line spacing of 13 gives 19 and so
    // 21, while a spacing of 18 gives 24.
    GameName->setGeometry(16, 176, 377, std::max(21, line + 6));
    NameCheck = new QLabel(this);
    NameCheck->setObjectName(QStringLiteral("NameCheck"));
    NameCheck->setTextFormat(Qt::PlainText);
    NameCheck->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    NameCheck->setFont(lines);
    // QRect::bottom() is the last row inside the rectangle, not the first one below it. A preview
    // 21 high from y 176 has its bottom at 196, so the check starts at 199 with two free rows
    // between them.
    NameCheck->setGeometry(16, GameName->geometry().bottom() + 3, 377,
                           LinesHeight(lines, NameCheckLines));
    GameConfig = new QLabel(this);
    GameConfig->setObjectName(QStringLiteral("GameConfig"));
    GameConfig->setTextFormat(Qt::PlainText);
    GameConfig->setFont(lines);
    GameConfig->setGeometry(16, NameCheck->geometry().bottom() + 2, 377, LinesHeight(lines, 1));
    // The height follows from the stacked lines above, so it grows with the font while the width
    // is fixed. ApplyPosition uses this size as the default for a window without usable stored
    // bounds, so it must be set before that call.
    designedSize_ = QSize(DesignedWidth, GameConfig->geometry().bottom() + 5);

    Timer1 = new QTimer(this);
    Timer1->setInterval(TitleInterval);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::ChangeTitle);
    Timer1->start();

    setFixedSize(designedSize_);
    // Tab goes from the name to the buttons, then round to the title's link and the palette.
    QWidget* previous = FunName;
    for (QWidget* next :
         std::initializer_list<QWidget*>{Button1, Button2, Button3, Button4, Button5, Label1}) {
        // Each call places `next` directly after `previous`, so the chain has to be built from
        // front to back; the palette loop goes on from Label1.
        setTabOrder(previous, next);
        previous = next;
    }
    for (QFrame* panel : ColorPanels) {
        setTabOrder(previous, panel);
        previous = panel;
    }
}

void TMainForm::BuildMenus() {
    PopupMenu2 = new QMenu(this);
    const struct {
        const char* caption;
        QKeySequence shortcut;
        std::function<void()> run;
    } items[] = {
        {"&Reverse Name", {}, [this] { ReverseName(); }},
        {"R&andom Colors", QKeySequence(Qt::CTRL | Qt::Key_R), [this] { RandomColors(); }},
        {nullptr, {}, {}},
        {"&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { FunName->undo(); }},
        {"&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { FunName->copy(); }},
        {"C&ut", QKeySequence(Qt::CTRL | Qt::Key_X), [this] { FunName->cut(); }},
        {"&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), [this] { FunName->paste(); }},
        {"&Delete", QKeySequence(Qt::CTRL | Qt::Key_D),
         [this] { FunName->textCursor().removeSelectedText(); }},
        {nullptr, {}, {}},
        {"&Save FunName...", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveClick(); }},
        {"&Open FunName...", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenClick(); }},
        // It opens the setup dialog where the colours are, on its Style page.
        {"Select Background Color...", {}, [this] { ShowSetupForm(TSetupForm::StylePage); }},
    };
    // An entry without a caption stands for a separator and must be skipped before its other
    // fields are used. An empty key sequence gives the action no shortcut.
    for (const auto& item : items) {
        if (!item.caption) {
            PopupMenu2->addSeparator();
            continue;
        }
        QAction* action = PopupMenu2->addAction(QString::fromLatin1(item.caption));
        action->setShortcut(item.shortcut);
        // The keys work while the focus is in the editor, the widget the action is added to below.
        // In the FunCode box Ctrl+C therefore still copies that box's own text.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, item.run);
        // The editor's own keys win where it has them (undo, copy, cut, paste), as they do the
        // same.
        FunName->addAction(action);
    }
    // This policy replaces the text editor's built-in context menu with a signal, which opens
    // PopupMenu2 instead.
    FunName->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FunName, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(FunName->mapToGlobal(at)); });

    // The main menu is never shown; its one entry is there for its key.
    LaunchQuake3 = new QAction(QStringLiteral("Launch Quake3"), this);
    LaunchQuake3->setShortcut(Qt::Key_F9);
    LaunchQuake3->setShortcutContext(Qt::WindowShortcut);
    connect(LaunchQuake3, &QAction::triggered, this, &TMainForm::ShowLaunchForm);
    // A shortcut is live only for an action that belongs to a widget. Having the form as its
    // parent is not enough, so without this line F9 would do nothing.
    addAction(LaunchQuake3);
}

void TMainForm::BuildTray() {
    PopupMenu1 = new QMenu(this);
    QAction* open = PopupMenu1->addAction(QStringLiteral("&Open"), this, &TMainForm::AppShowForm);
    suite::ui::SetDefaultEntry(*PopupMenu1, open);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("About..."), this, &TMainForm::ShowAboutForm);
    PopupMenu1->addAction(QStringLiteral("Setup..."), this, [this] { ShowSetupForm(); });
    PopupMenu1->addAction(QStringLiteral("Go to webpage"), this, &TMainForm::VisitWebpage);
    PopupMenu1->addAction(QStringLiteral("Email me"), this, &TMainForm::EmailMe);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("&Quit"), this, &TMainForm::ExitProgram);

    TrayIcon = new suite::ui::TTrayIcon(this);
    TrayIcon->SetIcon(ProgramIcon());
    TrayIcon->SetTip(QStringLiteral("Chromatag"));
    TrayIcon->OnTrayMessage = [this](std::uint32_t mouseMessage) { TrayMessage(mouseMessage); };
}

void TMainForm::ApplyPosition() {
    // Designed: centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The order is width, height, top, left, as in FormDestroy; swapping the last two would still
    // compile. On a screen 1920 wide starting at 0, center().x() is 959, so a form 411 wide gets
    // left = 959 - 205 = 754.
    const WindowPosition designed{designedSize_.width(), designedSize_.height(),
                                  screen.center().y() - designedSize_.height() / 2,
                                  screen.center().x() - designedSize_.width() / 2};
    std::vector<ScreenArea> screens;
    for (const QScreen* each : QGuiApplication::screens()) {
        const QRect area = each->availableGeometry();
        screens.push_back({area.left(), area.top(), area.width(), area.height()});
    }
    // Bounds stored by hand or on another screen must not give a window that cannot be used.
    const WindowPosition at =
        PlaceWindow(ReadPosition(program_.files.settingsFile, designed), designed, screens);
    // The stored size becomes the fixed size and replaces the one set in BuildControls.
    setFixedSize(at.MainWidth, at.MainHeight);
    move(at.MainLeft, at.MainTop);
}

void TMainForm::StartupBackup() {
    // A failed backup is reported and the start goes on. The message has no error icon, unlike
    // those of ShowError.
    platform::Status backup = BackupQ3Config(program_.settings);
    if (!backup) MessageBox::show(this, QMessageBox::NoIcon, Caption, PathText(backup.error()));
}

void TMainForm::RestoreName() {
    // There are three outcomes: an error is shown, an empty optional means there is no name to
    // restore and leaves the editor empty, and a name is loaded. Hence the two dereferences, one
    // for the result and one for the optional.
    platform::Result<std::optional<NameDocument>> last =
        RestoreLastName(program_.settings, program_.files.lastNameFile);
    if (!last) {
        ShowError(last.error());
        return;
    }
    if (*last) FunName->SetName(**last);
}

void TMainForm::ShowError(const std::string& message) {
    MessageBox::show(this, QMessageBox::Critical, Caption, PathText(message));
}

// Starts from the form's standard font and replaces only what the settings give: an empty name
// keeps its family, a size of 0 or less keeps its size.
QFont TMainForm::SettingsFont() const {
    QFont chosen = suite::ui::LegacyFont();
    const Settings& s = program_.settings;
    if (!s.FontName.empty()) chosen.setFamilies({suite::ui::FromCp1252(s.FontName)});
    if (s.FontSize > 0) chosen.setPointSize(s.FontSize);
    return chosen;
}

// Turns to the other title by looking at the one shown: the plain title gives way to the link,
// anything else to the plain title.
void TMainForm::ChangeTitle() {
    ShowTitle(Label1->text() == PlainTitle);
}

// Sets the text, look, cursor and accessible role together with titleIsLink_, which the click and
// key handlers test. Changing the label elsewhere could leave a plain title that opens the page.
// Passing the current state just redraws it with the settings' font and colour.
void TMainForm::ShowTitle(bool link) {
    titleIsLink_ = link;
    QFont title = SettingsFont();
    title.setUnderline(titleIsLink_);
    Label1->setFont(title);
    Label1->setText(titleIsLink_ ? LinkTitle : PlainTitle);
    Label1->setAccessibleName(titleIsLink_ ? LinkTitle + QStringLiteral(": the makers' web page")
                                           : PlainTitle);
    suite::ui::SetPressableRole(Label1, titleIsLink_ ? QAccessible::Link : QAccessible::StaticText);
    SetTextColour(Label1, QPalette::WindowText,
                  ToQColor(titleIsLink_ ? LinkBlue : program_.settings.FontColor));
    Label1->setCursor(titleIsLink_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Child widgets take the window's font unless they have their own, as the preview, the check and
// the configuration line do. Label3 moves left only when it must: with the list at x 344, a label
// 80 wide goes to 344 - 4 - 80 = 260, while one 60 wide could start at 280 and so stays at 272.
void TMainForm::SetFonts() {
    setFont(SettingsFont());
    for (QLabel* label : {Label2, Label3})
        label->adjustSize(); // labels fit their text, as they did
    // A font wider than the designed one must not push Label3 under the list beside it.
    Label3->move(std::min(272, ListBox1->x() - 4 - Label3->width()), 116);
    // Labels, the check box and the editor's letters without a colour of their own.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, ToQColor(program_.settings.FontColor));
    palette.setColor(QPalette::Text, ToQColor(program_.settings.FontColor));
    setPalette(palette);
    ShowTitle(titleIsLink_); // the title keeps its own colour and style
}

// The FunCode box has a text colour setting of its own. The editor gets only its ground here; its
// uncoloured letters use the Text colour that SetFonts gives the window.
void TMainForm::ApplyColours() {
    const QColor ground = ToQColor(program_.settings.FunNameBackgroundColor);
    SetTextColour(FunName, QPalette::Base, ground);
    SetTextColour(Edit1, QPalette::Base, ground);
    SetTextColour(Edit1, QPalette::Text, ToQColor(program_.settings.FunNameTextColor));
}

void TMainForm::LoadBackground() {
    // Clearing the old picture first means that an unreadable file, or a setting without a
    // picture, leaves the window with no background rather than the previous one.
    Image1 = QPixmap();
    const std::string& file = program_.settings.BackgroundImage;
    platform::Result<std::optional<std::string>> picture = ReadBackgroundImage(file);
    if (!picture) {
        ShowError(picture.error());
    } else if (*picture) {
        // The reader works on this buffer without owning it, so the buffer is declared first and
        // outlives it.
        QBuffer bytes;
        bytes.setData(QByteArray::fromStdString(**picture));
        QImageReader reader(&bytes);
        const QImage image = reader.read();
        if (image.isNull())
            ShowError("Cannot open file " + file + ": " + reader.errorString().toStdString());
        else
            Image1 = QPixmap::fromImage(image);
    }
    // Derived from the pixmap after every outcome above, so paintEvent never counts tiles with an
    // empty picture.
    HasBackground = !Image1.isNull();
    update();
}

void TMainForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (HasBackground) {
        // The frame is included, so the size is at least that of the area painted here. A picture
        // 100 wide is then drawn at x 0, 100, 200 and so on, up to the column count.
        const QSize outer = frameGeometry().size();
        const TileCounts tiles =
            BackgroundTiles(outer.width(), outer.height(), Image1.width(), Image1.height());
        for (int i = 0; i < tiles.columns; ++i)
            for (int j = 0; j < tiles.rows; ++j)
                painter.drawPixmap(i * Image1.width(), j * Image1.height(), Image1);
    }
    // The focus frames are painted by the form, after the tiles so that these don't cover them.
    // For this reason eventFilter repaints the form when a panel or the title gains or loses the
    // focus.
    PaintFocusFrame(painter, Label1);
    for (const QFrame* panel : ColorPanels)
        PaintFocusFrame(painter, panel);
}

void TMainForm::HighlightControl(QWidget* control, bool entered) {
    if (control == CheckBox1) {
        // On leaving, the check box gets back the window's current text colour, so a colour
        // changed in the setup is respected.
        SetTextColour(CheckBox1, QPalette::WindowText,
                      entered ? ToQColor(LinkBlue) : palette().color(QPalette::WindowText));
        return;
    }
    if (auto* panel = qobject_cast<QFrame*>(control))
        panel->setFrameShadow(entered ? QFrame::Sunken : QFrame::Raised);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    // The panel's distance from the start of ColorPanels is its Palette index: the third panel
    // gives 2. For other watched controls the search ends at end(), and `palette` guards against
    // using that as an index.
    const auto panel = std::find(ColorPanels.begin(), ColorPanels.end(), control);
    const bool palette = panel != ColorPanels.end();
    const auto click = [&] {
        if (palette)
            ColorClick(static_cast<size_t>(panel - ColorPanels.begin()));
        else if (control == Edit1)
            Edit1Click();
        else if (control == Label1 && titleIsLink_)
            VisitWebpage();
    };
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        if (palette || control == CheckBox1)
            HighlightControl(control, event->type() == QEvent::Enter);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) click();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (palette || control == Label1) update(); // its focus frame
        break;
    default:
        break;
    }
    // Events are watched, not consumed: the control still handles them itself, such as a click
    // that places the focus in the FunCode box.
    return QWidget::eventFilter(watched, event);
}

// With a selection this recolours the selected letters; without one it sets the colour for the
// letters typed next.
void TMainForm::ColorClick(size_t palette) {
    FunName->setTextColor(ToQColor(Palette[palette].value));
}

// Brings funCode_ up to date. The conversion is skipped for an unmodified name, whose code is
// still current; the flag is cleared only after converting, and anything that makes the code
// outdated has to set it again.
void TMainForm::Edit1Click() {
    if (FunName->Modified()) ConvertName();
    FunName->SetModified(false);
    FunName->setFocus();
}

void TMainForm::ConvertName() {
    FunName->setFocus();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The namespace is spelled out because the member of the same name hides the free function.
    // funCode_ keeps the marker as converted, for saving; only the text for the box passes through
    // FunCodeText.
    funCode_ = chromatag::ConvertName(FunName->Name(), CodeMarker(program_.settings));
    FunName->CollapseToSelectionStart();
    Edit1->setText(FunCodeText(funCode_));
    QGuiApplication::restoreOverrideCursor();
    FunName->setFocus();
}

// The text goes through a single-byte code page, so one byte stands for one character when it is
// reversed. Inserting over the full selection replaces the name in the document, where Undo can
// bring it back, and drops the old colours.
void TMainForm::ReverseName() {
    const std::string reversed = ReverseText(suite::ui::ToCp1252(FunName->toPlainText()));
    QTextCursor cursor(FunName->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(suite::ui::FromCp1252(reversed), QTextCharFormat()); // the default colour
}

void TMainForm::RandomColors() {
    NameDocument name = FunName->Name();
    // An empty editor gives no lines, and front() on an empty list is undefined.
    if (name.lines.empty()) return;
    chromatag::RandomColors(name.lines.front(), random_);
    FunName->ColourFirstLine(name.lines.front());
    FunName->CollapseToSelectionStart();
}

void TMainForm::CheckBox1Click() {
    ListBox1->setEnabled(CheckBox1->isChecked());
}

// Converts the name afresh with the current marker but leaves funCode_ and the modified flag
// alone. The preview is thus current after each keystroke, while the FunCode box waits for its
// trigger.
void TMainForm::ShowNameCheck() {
    const chromatag::NameCheck check =
        CheckName(chromatag::ConvertName(FunName->Name(), CodeMarker(program_.settings)));
    GameName->SetName(RawBytesShown(suite::ui::FromCp1252(check.gameName)));
    const QString text = QString::fromLatin1(NameCheckText(check));
    NameCheck->setText(FitLines(text, NameCheck->font(), NameCheck->width(), NameCheckLines));
    // The tooltip holds the full text, as the label may have had to cut it.
    NameCheck->setToolTip(text);
}

QStringList TMainForm::GameConfigFiles() const {
    QStringList files;
    for (const std::string& file : PlayerConfigFiles(program_.settings.Quake3Folder))
        files << PathText(file);
    return files;
}

void TMainForm::ShowGameConfig() {
    const QStringList files = GameConfigFiles();
    // Set before the empty case returns: joining no files gives an empty text, which removes an
    // old tooltip.
    GameConfig->setToolTip(files.join(u'\n'));
    if (files.isEmpty()) {
        GameConfig->clear();
        return;
    }
    // The sentence stays whole however wide the font and however long the path: only the path
    // gives way.
    const QString sentence = QStringLiteral("The game reads the name from ");
    const QString more =
        files.size() > 1 ? QStringLiteral(" and %1 more").arg(files.size() - 1) : QString();
    const QFontMetrics metrics = GameConfig->fontMetrics();
    // The path gets what the fixed words leave. In a label 377 wide, words taking 160 leave 377 -
    // 160 - 2 = 215 pixels. With three files the first is named, followed by " and 2 more".
    const int room = GameConfig->width() - metrics.horizontalAdvance(sentence + more) - 2;
    GameConfig->setText(sentence + metrics.elidedText(files.front(), Qt::ElideMiddle, room) + more);
}

void TMainForm::SaveClick() {
    // The conversion must come first, since funCode_ is what gets saved and may be older than the
    // name in the editor. It stays updated even when the dialog is cancelled.
    Edit1Click();
    // It starts on the configuration the game reads the name from, where there is one.
    const QStringList gameFiles = GameConfigFiles();
    const QString file = suite::ui::FileDialog::getSaveFileName(
        this, QStringLiteral("Save Your FunName..."),
        gameFiles.isEmpty() ? QString() : gameFiles.front(),
        QStringLiteral("Config Files (*.cfg);;Chromatag Files (*.ctg);;") + AllFiles,
        QStringLiteral("cfg"));
    if (file.isEmpty()) return;
    // Writes funCode_ and not the text of the box, in which escape bytes have been replaced by
    // carets.
    platform::Status saved = SaveNameLine(PathBytes(file), funCode_);
    if (!saved) ShowError(saved.error());
}

void TMainForm::OpenClick() {
    const QString file = suite::ui::FileDialog::getOpenFileName(
        this, QStringLiteral("Load A FunName..."), QString(),
        QStringLiteral("Chromatag Files (*.ctg);;Rich Text Format (*.rtf)"));
    if (file.isEmpty()) return;
    platform::Result<NameDocument> name = LoadNameFile(PathBytes(file));
    // A file that cannot be loaded leaves the present name in the editor.
    if (!name) {
        ShowError(name.error());
        return;
    }
    // Loading counts as a change, so the next save or click in the FunCode box converts the new
    // name.
    FunName->SetName(*name);
}

void TMainForm::ShowSetupForm(int page) {
    // Taken before the dialog opens, because the dialog works on the same settings and the old
    // marker could not be compared afterwards.
    const char marker = CodeMarker(program_.settings);
    TSetupForm setup(program_, page, this);
    if (setup.exec() == QDialog::Accepted) {
        LoadBackground();
        SetFonts();
        // Codes of the other marker: the next trigger rebuilds the FunCode.
        if (CodeMarker(program_.settings) != marker) FunName->SetModified(true);
        ShowNameCheck();
    }
    // These two run however the dialog ends, so the colours and the configuration line match the
    // settings as they then stand.
    ApplyColours();
    ShowGameConfig();
}

void TMainForm::ShowLaunchForm() {
    TLaunchForm launch(program_, this);
    launch.exec();
    ShowGameConfig();
}

void TMainForm::ShowAboutForm() {
    TAboutForm about(program_, this);
    about.exec();
}

void TMainForm::VisitWebpage() {
    program_.desktop.openUrl(QUrl(QString::fromLatin1(WebPage)));
}

void TMainForm::EmailMe() {
    program_.desktop.openUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(MailAddress)));
}

void TMainForm::Start(StartSwitch start) {
    if (start == StartSwitch::Min)
        AppMinimize();
    else
        AppShowForm();
}

void TMainForm::AppShowForm() {
    show();
    // Clears only the minimised flag and keeps the other states. show() alone would bring a
    // minimised window back minimised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

// Without a tray icon in place a hidden window could not be brought back by mouse, so it is
// minimised the ordinary way.
void TMainForm::AppMinimize() {
    if (TrayIcon->InNotificationArea())
        hide();
    else
        showMinimized();
}

void TMainForm::TrayMessage(std::uint32_t mouseMessage) {
    switch (TrayMouseCommand(mouseMessage)) {
    case TrayCommand::ShowForm:
        AppShowForm();
        break;
    case TrayCommand::PopupMenu:
        PopupMenu1->popup(QCursor::pos());
        break;
    case TrayCommand::Nothing:
        break;
    }
}

void TMainForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The minimise box puts the program in the tray, where there is one.
    if (event->type() == QEvent::WindowStateChange && isMinimized() &&
        TrayIcon->InNotificationArea())
        QTimer::singleShot(0, this, [this] {
            // Runs from the event loop, after the change event is finished, because it changes the
            // window state again. The minimised flag is cleared before hiding so that the window
            // is not still minimised when it is next shown.
            setWindowState(windowState() & ~Qt::WindowMinimized);
            hide();
        });
}

void TMainForm::ExitProgram() {
    QApplication::quit();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing the window ends the program; only minimising sends it to the tray.
    ExitProgram();
}

// Runs once, guarded by destroyed_. A step that fails shows its error and the next ones still run,
// so a settings file that cannot be written does not cost the user the last name. The settings and
// the position go to the same file, the settings first.
void TMainForm::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    Settings& s = program_.settings;
    if (platform::Status written =
            WriteSettings(s, program_.files.settingsFile, program_.files.programFile);
        !written)
        ShowError(written.error());
    TrayIcon->NotifyShell(suite::ui::TTrayIcon::ShellOperation::Delete);
    // pos() includes the window frame, as move() expects, while width() and height() leave it out,
    // as setFixedSize() expects. Keeping these pairs lets the window reopen in place instead of
    // shifting by the frame at each start.
    const WindowPosition position{width(), height(), pos().y(), pos().x()};
    if (platform::Status kept = WritePosition(program_.files.settingsFile, position); !kept)
        ShowError(kept.error());
    if (platform::Status kept = KeepLastName(s, program_.files.lastNameFile, FunName->Name());
        !kept)
        ShowError(kept.error());
    program_.desktop.playWaveToEnd(PathText(s.SoundFile2));
}

} // namespace chromatag::ui

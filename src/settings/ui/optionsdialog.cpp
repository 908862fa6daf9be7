// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "settings/ui/optionsdialog.h"

#include "net/httpclient.h"
#include "platform/ansicodec.h"
#include "platform/registry.h"
#include "search/enginerun.h"
#include "settings/enginechoice.h"
#include "settings/optionsrules.h"
#include "settings/settingsstore.h"
#include "shell/fonts.h"
#include "shell/icons.h"
#include "shell/pagehost.h"
#include "shell/widgets.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The picture on the left: a gradient with the product's name written down the side.
QPixmap sidePicture(const QSize& size)
{
    // The gradient fills the whole pixmap before anything else is drawn, so the pixmap's
    // uninitialised contents never show through.
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0x0d, 0x2b, 0x5e));
    gradient.setColorAt(1, QColor(0x4a, 0x8a, 0xd4));
    p.fillRect(picture.rect(), gradient);
    p.setPen(Qt::NoPen);
    // Five circles share one centre near the bottom right corner. Their radii are 90, 74, 58, 42
    // and 26, and their alphas are 18, 26, 34, 42 and 50. Each smaller circle is painted over the
    // larger ones, so the picture gets brighter towards the centre.
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor(255, 255, 255, 18 + 8 * i));
        const int r = 90 - 16 * i;
        p.drawEllipse(QPoint(size.width() - 10, size.height() - 40), r, r);
    }
    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    // save and restore keep the translation and the rotation from reaching the caption drawn
    // below. After rotate(-90) the name runs upward from the given origin. For the 104x300 picture
    // the constructor asks for, that origin is (62, 284).
    p.save();
    p.translate(size.width() / 2 + 10, size.height() - 16);
    p.rotate(-90);
    p.drawText(0, 0, QStringLiteral("Vantorin"));
    p.restore();
    p.setFont(Fonts::song(14));
    const QString caption = QStringLiteral("系统设置");
    // The caption is drawn one character per 20x20 cell, stacked downward from y=16 in the column
    // x 10 to 30. A four-character caption ends at y=96.
    for (int i = 0; i < caption.size(); ++i)
        p.drawText(QRect(10, 16 + 20 * i, 20, 20), Qt::AlignCenter, caption.mid(i, 1));
    return picture;
}

// One line; a text too long for it loses its middle on screen, not its end.
class ElidedLabel : public QLabel
{
  public:
    using QLabel::QLabel;

  protected:
    // Replaces QLabel's own painting. The text is elided to the contents rectangle's width with
    // Qt::ElideMiddle, so a long path keeps both its start and its file name.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect area = contentsRect();
        p.setPen(palette().color(foregroundRole()));
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }
};

// autoFillBackground is what makes a Window colour set by setPanelColor paint the panel's
// background. Without it, the background preview would show no colour.
QLabel* previewPanel(const char* name, const QString& text, QWidget* parent)
{
    auto* panel = new QLabel(text, parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setAutoFillBackground(true);
    panel->setMinimumHeight(26);
    return panel;
}

// Works on a copy of the palette and changes one role. WindowText colours the text, and Window
// colours the filled background.
void setPanelColor(QLabel* panel, QPalette::ColorRole role, int stored)
{
    QPalette palette = panel->palette();
    palette.setColor(role, colorFromBgr(stored));
    panel->setPalette(palette);
}

QCheckBox* checkBox(const char* name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The reason a field is refused, shown beside it; hidden while there is none.
QLabel* problemLabel(const char* name, QWidget* parent)
{
    // Created hidden. showProblem shows it only while a reason is set.
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color: #c00000;"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

// An empty problem hides the label and clears the field's border. field may be null, which the
// font page uses because its problem belongs to no single field. The field's whole style sheet is
// replaced each time.
void showProblem(QLabel* label, QWidget* field, const QString& problem)
{
    label->setText(problem);
    label->setVisible(!problem.isEmpty());
    if (field)
        field->setStyleSheet(problem.isEmpty() ? QString()
                                               : QStringLiteral("border: 1px solid #c00000;"));
}

} // namespace

// The order matters. The dialog hooks are set first, then the widgets are built, and only then
// does loadSettings fill widgets that the build functions create.
OptionsDialog::OptionsDialog(PageHost* host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_host(host)
{
    setObjectName(QStringLiteral("OptionsDialog"));
    setWindowTitle(QStringLiteral("Vantorin设置"));
    setModal(true);
    setFont(Fonts::song());
    // Must come before the move below, because rect().center() uses this size. For 594x349 that
    // centre is (296, 174), so the dialog's top-left lands that far left of and above the screen's
    // centre.
    setFixedSize(594, 349);
    // Centred on the screen, not over the main window.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Every user-facing dialog goes through these stored callables, not through direct Qt calls.
    // The font hook changes font only when the user presses OK, and it returns whether they did.
    m_fontDialog = [](QFont& font, QWidget* parent) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, parent);
        if (ok)
            font = chosen;
        return ok;
    };
    // QColorDialog returns an invalid colour on cancel. An invalid colour therefore means cancel,
    // and the caller's colour is left as it was.
    m_colorDialog = [](QColor& color, QWidget* parent) {
        const QColor chosen = QColorDialog::getColor(color, parent);
        if (chosen.isValid())
            color = chosen;
        return chosen.isValid();
    };
    // Returns an empty string on cancel. chooseBrowser ignores an empty result.
    m_fileDialog = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("选择浏览器"));
    };
    m_message = [](const QString& text, QWidget* parent) {
        QMessageBox::information(parent, QStringLiteral("Vantorin设置"), text);
    };

    // The body row gets stretch 1, so it takes all spare height above the separator and the button
    // row.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 6);
    outer->setSpacing(4);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 6, 0);
    body->setSpacing(6);
    outer->addLayout(body, 1);

    // The header image is placed by setGeometry rather than by a layout. Its 104x300 matches the
    // pixmap drawn for it.
    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("headerPanel"));
    panel1->setFixedWidth(104);
    auto* image1 = new QLabel(panel1);
    image1->setObjectName(QStringLiteral("headerImage"));
    image1->setGeometry(0, 0, 104, 300);
    image1->setPixmap(sidePicture(QSize(104, 300)));
    body->addWidget(panel1);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("optionPages"));
    // Without scroll buttons, all four tabs must fit across the tab bar.
    m_pages->setUsesScrollButtons(false);
    m_pages->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid #a0a0a0; border-radius: 3px; padding: 3px 8px;"
        " margin: 2px 2px 4px 0; background: #f0f0f0; }"
        "QTabBar::tab:selected { background: #dce8f8; border-color: #4a7bd4; }"
        "QTabWidget::pane { border-top: 1px solid #a0a0a0; }"));
    // The order of this table fixes the tab indices 0 to 3. The build calls below use those
    // indices, and so does showPage, which uses int(page) as the index. The table must therefore
    // stay in the same order as the Page enum.
    const struct
    {
        const char* name;
        const char* caption;
        const char* glyph;
        QRgb color;
    } pages[] = {{"fontsPage", "字体设置", "字", 0x6a1b9a},
                 {"networkPage", "网络设置", "网", 0x1565c0},
                 {"enginesPage", "快速搜索引擎", "搜", 0xe65100},
                 {"otherPage", "其它设置", "它", 0x2e7d32}};
    for (const auto& p : pages) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QLatin1String(p.name));
        m_pages->addTab(page, Icons::glyph(QString::fromUtf8(p.glyph), QColor(p.color), 16),
                        QString::fromUtf8(p.caption));
    }
    // These run after every tab exists, so widget(i) is never null here.
    buildFontPage(m_pages->widget(0));
    buildNetworkPage(m_pages->widget(1));
    buildEnginesPage(m_pages->widget(2));
    buildOtherPage(m_pages->widget(3));
    body->addWidget(m_pages, 1);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("buttonLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 12, 0);
    buttons->addStretch(1);
    QPushButton* ok = Widgets::button("confirmButton", QStringLiteral("确认"), this);
    QPushButton* exit = Widgets::button("quitButton", QStringLiteral("退出"), this);
    for (QPushButton* b : {ok, exit}) {
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    // confirm may keep the dialog open when something is refused. quit always rejects.
    connect(ok, &QPushButton::clicked, this, &OptionsDialog::confirm);
    connect(exit, &QPushButton::clicked, this, &OptionsDialog::quit);

    loadSettings();
    // This is the default page. showFor then calls showPage again with its own start page.
    showPage(Page::Engines);
}

// The child widgets are deleted through Qt's parent ownership.
OptionsDialog::~OptionsDialog() = default;

// Each of the five rows is described in the table below: a label, a preview panel, and a button
// connected through a member-function pointer to its chooser.
void OptionsDialog::buildFontPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QLabel(QStringLiteral("快速搜索引擎--字体和颜色设置"), page);
    heading->setObjectName(QStringLiteral("fontsHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->setVerticalSpacing(6);
    m_listFontPreview = previewPanel("listFontPreview", QStringLiteral("Vantorin"), page);
    m_urlPreview =
        previewPanel("urlColorPreview", QStringLiteral("http://www.vantorin.com/"), page);
    // Only the URL preview is underlined. showFontPreview never touches this panel, so the
    // underline stays.
    QFont underlined = m_urlPreview->font();
    underlined.setUnderline(true);
    m_urlPreview->setFont(underlined);
    m_fontPreview = previewPanel("detailFontPreview", QStringLiteral("Vantorin"), page);
    m_colorPreview = previewPanel("detailColorPreview", QStringLiteral("Vantorin"), page);
    m_backgroundPreview = previewPanel("backgroundPreview", QStringLiteral("Vantorin"), page);
    const struct
    {
        const char* label;
        QLabel* panel;
        const char* button;
        const char* caption;
        void (OptionsDialog::*handler)();
    } rows[] = {
        {"字体:", m_listFontPreview, "listFontButton", "Font..", &OptionsDialog::chooseListFont},
        {"网址颜色:", m_urlPreview, "urlColorButton", "Colors", &OptionsDialog::chooseUrlColor},
        {"内容介绍的字体设置", m_fontPreview, "detailFontButton", "Font..",
         &OptionsDialog::chooseDetailFont},
        {"内容介绍字体颜色:", m_colorPreview, "detailColorButton", "Colors",
         &OptionsDialog::chooseDetailColor},
        {"搜索界面颜色:", m_backgroundPreview, "backgroundButton", "Colors",
         &OptionsDialog::chooseBackground},
    };
    // The row counter is the grid row, so the table's order is the order on screen.
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(r.label), page), row, 0);
        grid->addWidget(r.panel, row, 1);
        QPushButton* b = Widgets::button(r.button, QLatin1String(r.caption), page);
        connect(b, &QPushButton::clicked, this, r.handler);
        grid->addWidget(b, row, 2);
        ++row;
    }
    layout->addLayout(grid);
    // A single problem label below the grid serves both font rows.
    m_fontProblem = problemLabel("fontProblem", page);
    layout->addWidget(m_fontProblem);
    layout->addStretch(1);
}

void OptionsDialog::buildNetworkPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);

    auto* proxy = new QGroupBox(QStringLiteral("代理服务器设置"), page);
    proxy->setObjectName(QStringLiteral("proxyGroup"));
    auto* grid = new QGridLayout(proxy);
    m_proxyBox = checkBox("proxyBox", QStringLiteral("使用代理服务器"), proxy);
    m_proxyHost = lineEdit("proxyHost", proxy);
    m_proxyPort = lineEdit("proxyPort", proxy);
    m_proxyUser = lineEdit("proxyUser", proxy);
    m_proxyPassword = lineEdit("proxyPassword", proxy);
    m_proxyPassword->setEchoMode(QLineEdit::Password);
    m_serverProblem = problemLabel("proxyHostProblem", proxy);
    m_portProblem = problemLabel("proxyPortProblem", proxy);
    // Tells the user where the proxy password is kept. The text is chosen in loadSettings.
    m_passwordPlace = new QLabel(proxy);
    m_passwordPlace->setObjectName(QStringLiteral("passwordPlace"));
    m_passwordPlace->setWordWrap(true);
    m_passwordPlace->setStyleSheet(QStringLiteral("color: #555555;"));
    grid->addWidget(m_proxyBox, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("代理服务器地址:"), proxy), 1, 0);
    grid->addWidget(m_proxyHost, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("端口号:"), proxy), 1, 2);
    grid->addWidget(m_proxyPort, 1, 3);
    // The problem labels sit in row 2, directly under the host and port fields they explain.
    grid->addWidget(m_serverProblem, 2, 1);
    grid->addWidget(m_portProblem, 2, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("用户名:"), proxy), 3, 0);
    grid->addWidget(m_proxyUser, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码:"), proxy), 3, 2);
    grid->addWidget(m_proxyPassword, 3, 3);
    grid->addWidget(m_passwordPlace, 4, 0, 1, 4);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
    layout->addWidget(proxy);

    auto* agentLine = new QHBoxLayout;
    m_userAgent = lineEdit("userAgent", page);
    // The placeholder shows the value used when the field is left empty.
    m_userAgent->setPlaceholderText(QString::fromLatin1(SearchDefaults::UserAgent));
    m_userAgent->setToolTip(QStringLiteral("搜索引擎请求的浏览器标识；留空用默认值，"
                                           "fastsearch.dat 中引擎的 agent= 优先"));
    agentLine->addWidget(new QLabel(QStringLiteral("浏览器标识(User-Agent):"), page));
    agentLine->addWidget(m_userAgent, 1);
    layout->addLayout(agentLine);

    auto* browser = new QGroupBox(QStringLiteral("启动浏览器设置"), page);
    browser->setObjectName(QStringLiteral("browserGroup"));
    auto* bgrid = new QGridLayout(browser);
    m_useBrowserBox = checkBox("useBrowserBox", QStringLiteral("设置默认浏览器"), browser);
    m_browserCommandEdit = lineEdit("browserCommandEdit", browser);
    // Read-only, so a path can only arrive through the choose button.
    m_browserCommandEdit->setReadOnly(true);
    QPushButton* choose =
        Widgets::button("chooseBrowserButton", QStringLiteral("选择浏览器"), browser);
    QPushButton* restore =
        Widgets::button("restoreBrowserButton", QStringLiteral("还原设置"), browser);
    connect(choose, &QPushButton::clicked, this, &OptionsDialog::chooseBrowser);
    connect(restore, &QPushButton::clicked, this, &OptionsDialog::restoreBrowserCommand);
    auto* label13 = new QLabel(QStringLiteral("现默认浏览器路径:"), browser);
    label13->setObjectName(QStringLiteral("browserCommandHeading"));
    // A minimum width of 1 lets a long path elide inside the fixed-size dialog instead of asking
    // for more room.
    m_browserCommandLabel = new ElidedLabel(browser);
    m_browserCommandLabel->setObjectName(QStringLiteral("browserCommandLabel"));
    m_browserCommandLabel->setMinimumWidth(1);
    // Plain text, so a path that happens to contain markup is shown literally.
    m_browserCommandLabel->setTextFormat(Qt::PlainText);
    m_browserCommandLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_browserCommandLabel->setStyleSheet(QStringLiteral("color: #1a4d99;"));
    bgrid->addWidget(m_useBrowserBox, 0, 0);
    bgrid->addWidget(choose, 0, 2);
    bgrid->addWidget(m_browserCommandEdit, 1, 0, 1, 2);
    bgrid->addWidget(restore, 1, 2);
    bgrid->addWidget(label13, 2, 0, 1, 3);
    bgrid->addWidget(m_browserCommandLabel, 3, 0, 1, 3);
    bgrid->setColumnStretch(1, 1);
    layout->addWidget(browser);
    layout->addStretch(1);
}

void OptionsDialog::buildEnginesPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("快速搜索引擎选择"), page);
    group->setObjectName(QStringLiteral("categoryGroup"));
    auto* grid = new QGridLayout(group);
    // Each radio button's id is its category index. checkedId, showCategory and EngineChoice::read
    // and write therefore all use the same number.
    m_categories = new QButtonGroup(this);
    const QList<EngineChoice::Category>& categories = EngineChoice::categories();
    for (int i = 0; i < categories.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(categories.at(i).captionUtf8), group);
        radio->setObjectName(QLatin1String(categories.at(i).radio));
        m_categories->addButton(radio, i);
        grid->addWidget(radio, i, 0);
    }
    // A click passes the button's id straight to showCategory.
    connect(m_categories, &QButtonGroup::idClicked, this, &OptionsDialog::showCategory);
    m_engineList = new QListWidget(group);
    m_engineList->setObjectName(QStringLiteral("engineList"));
    // The list spans rows 0 to n-2 beside the radio buttons, and the save button takes row n-1.
    // With five categories, the list covers rows 0 to 3 and the button sits in row 4.
    grid->addWidget(m_engineList, 0, 1, int(categories.size()) - 1, 1);
    m_saveEnginesButton = Widgets::button("saveEnginesButton", QString(), group);
    // Only ButtonText is changed, which makes the save button's caption red.
    QPalette red = m_saveEnginesButton->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    m_saveEnginesButton->setPalette(red);
    connect(m_saveEnginesButton, &QPushButton::clicked, this, &OptionsDialog::saveCategoryEngines);
    grid->addWidget(m_saveEnginesButton, int(categories.size()) - 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
}

void OptionsDialog::buildOtherPage(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(page);
    group->setObjectName(QStringLiteral("promptGroup"));
    auto* box = new QVBoxLayout(group);
    auto* note = new QLabel(QStringLiteral("提示可以为你免除你的操作失误"), group);
    note->setObjectName(QStringLiteral("promptNote"));
    note->setStyleSheet(QStringLiteral("color: red;"));
    box->addWidget(note);
    // These three boxes are read in confirm. showFor also passes the first two to the host after
    // the dialog is accepted.
    m_askOnExitBox = checkBox("askOnExitBox", QStringLiteral("关闭\" Vantorin\"时总是提示"), group);
    m_askOnCloseAllBox =
        checkBox("askOnCloseAllBox", QStringLiteral("关闭Web Explorer 所有页时是提示"), group);
    m_maximizedBox =
        checkBox("maximizedBox", QStringLiteral("Vantorin启动后窗口永远最大化"), group);
    for (QCheckBox* check : {m_askOnExitBox, m_askOnCloseAllBox, m_maximizedBox})
        box->addWidget(check);
    box->addStretch(1);
    layout->addWidget(group);
}

// Reads everything into the widgets and members. Nothing is written back until confirm.
void OptionsDialog::loadSettings()
{
    m_namesFile = EngineChoice::namesPath();
    const Settings::Values stored = Settings::Store().readAll();

    m_askOnExitBox->setChecked(stored.closeApp);
    m_askOnCloseAllBox->setChecked(stored.closeAll);
    m_maximizedBox->setChecked(stored.maximized);

    // The size field goes through usableFontSize, while the QFont is built from the raw stored
    // size.
    m_listFont = {
        stored.fontName, Settings::usableFontSize(stored.fontSize),
        Fonts::stored(stored.fontName, stored.fontSize, stored.fontItalic, stored.fontBold)};
    m_detailFont = {
        stored.fontName2, Settings::usableFontSize(stored.fontSize2),
        Fonts::stored(stored.fontName2, stored.fontSize2, stored.fontItalic2, stored.fontBold2)};
    m_urlColor = stored.urlColor;
    m_detailColor = stored.font2Color;
    m_backgroundColor = stored.mainpanColor;
    showFontPreview(m_listFontPreview, m_listFont);
    showFontPreview(m_fontPreview, m_detailFont);
    setPanelColor(m_urlPreview, QPalette::WindowText, m_urlColor);
    setPanelColor(m_colorPreview, QPalette::WindowText, m_detailColor);
    setPanelColor(m_backgroundPreview, QPalette::Window, m_backgroundColor);

    m_proxyBox->setChecked(stored.useProxy);
    // The raw stored bytes are kept so that confirm can pass them to OptionsRules::editedText
    // together with the edited field text.
    m_loadedServer = stored.proxyServer;
    m_loadedUser = stored.proxyUsername;
    m_loadedPassword = stored.proxyPassword;
    // Ansi::toUnicode turns the stored bytes into text for the fields.
    m_proxyHost->setText(Ansi::toUnicode(stored.proxyServer));
    m_proxyUser->setText(Ansi::toUnicode(stored.proxyUsername));
    m_proxyPassword->setText(Ansi::toUnicode(stored.proxyPassword));
    // Read as Latin-1, matching the toLatin1 used when confirm saves it.
    m_userAgent->setText(QString::fromLatin1(stored.userAgent));
    m_proxyPort->setText(QString::number(stored.proxyPort));
    // The note depends on Settings::Store().passwordInSecretStore().
    m_passwordPlace->setText(
        Settings::Store().passwordInSecretStore()
            ? QStringLiteral("密码保存在系统的密码保管服务中。")
            : QStringLiteral("系统没有运行密码保管服务：密码保存在设置文件中，只有你能读取。"));

    // Checks the first radio button and fills the list, because setChecked is not a click and does
    // not emit idClicked.
    showCategory(0);
    // Also records m_shownCommand, which confirm later passes to OptionsRules::commandOnConfirm
    // and saves as oldSet.
    showCommand(Registry::GetHttpOpenCommand());
}

void OptionsDialog::showPage(Page page)
{
    m_pages->setCurrentIndex(int(page));
}

// The dialog lives on the stack and blocks in exec. On Accepted, only the two prompt flags are
// pushed to the host here, because confirm has already saved the settings and applied the proxy
// and the appearance. The host may be null.
int OptionsDialog::showFor(PageHost* host, Page start)
{
    OptionsDialog form(host, host ? host->hostWidget() : nullptr);
    form.showPage(start);
    const int result = form.exec();
    if (result == QDialog::Accepted && host) {
        host->setAskOnExit(form.m_askOnExitBox->isChecked());
        host->setAskOnCloseAll(form.m_askOnCloseAllBox->isChecked());
    }
    return result;
}

// Commands the host does not provide are skipped. Using main as the context object drops each
// connection when main is destroyed.
void OptionsDialog::installCommands(PageHost* host)
{
    QWidget* main = host->hostWidget();
    for (Command command : {Command::ResultsOptions, Command::ToolbarOptions, Command::Options})
        if (QAction* action = host->command(command))
            connect(action, &QAction::triggered, main, [host] { showFor(host); });
    // "Internet选项": our network settings are the options window's network page.
    if (QAction* action = host->command(Command::InternetOptions))
        connect(action, &QAction::triggered, main, [host] { showFor(host, Page::Network); });
    // Opens the window at start on the page given (0-3), to look at it without clicking.
    bool pageGiven = false;
    // pageGiven stays false when the variable is unset or not an integer. A value outside 0 to
    // int(Page::Other) is ignored. The 500 ms delay is tied to main's lifetime.
    const int page = qEnvironmentVariableIntValue("VANTORIN_OPEN_OPTIONS", &pageGiven);
    if (pageGiven && page >= 0 && page <= int(Page::Other))
        QTimer::singleShot(500, main, [host, page] { showFor(host, Page(page)); });
}

QFont OptionsDialog::listFont() const
{
    return m_listFont.font;
}

QFont OptionsDialog::detailFont() const
{
    return m_detailFont.font;
}

// Returns -1 when no radio button is checked.
int OptionsDialog::selectedCategory() const
{
    return m_categories->checkedId();
}

// Works on a copy, so a cancel or a refused size leaves value untouched.
bool OptionsDialog::runFontDialog(FontValue& value)
{
    QFont font = value.font;
    if (!m_fontDialog(font, this))
        return false;
    // When pointSize() is not positive, the size is taken by rounding pointSizeF() instead.
    const int size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    // A size the list cannot show is refused, with the reason beside the fonts.
    const QString problem = OptionsRules::fontSizeProblem(size);
    // An accepted size clears any earlier problem. A cancel returns before this line, so a problem
    // shown earlier stays visible.
    showProblem(m_fontProblem, nullptr, problem);
    if (!problem.isEmpty())
        return false;
    // setPointSize stores the rounded integer, so the saved size and the font always agree.
    value.name = OptionsRules::editedText(font.family(), value.name);
    value.size = size;
    value.font = font;
    value.font.setPointSize(size);
    return true;
}

// Converts the stored integer to a QColor for the dialog and back only on OK.
bool OptionsDialog::runColorDialog(int& value)
{
    QColor color = colorFromBgr(value);
    if (!m_colorDialog(color, this))
        return false;
    value = bgrFromColor(color);
    return true;
}

// The preview is rebuilt from name and size through Fonts::stored, so it shows what would be saved
// rather than the dialog's QFont as given.
void OptionsDialog::showFontPreview(QLabel* panel, const FontValue& value)
{
    panel->setFont(Fonts::stored(value.name, value.size, value.font.italic(), value.font.bold()));
}

// Both problems are shown at once. On failure the network page comes forward, and focus goes to
// the host field if it is refused, otherwise to the port field.
bool OptionsDialog::checkFields()
{
    const QString server =
        OptionsRules::proxyServerProblem(m_proxyBox->isChecked(), m_proxyHost->text());
    const QString port = OptionsRules::proxyPortProblem(m_proxyPort->text());
    showProblem(m_serverProblem, m_proxyHost, server);
    showProblem(m_portProblem, m_proxyPort, port);
    if (server.isEmpty() && port.isEmpty())
        return true;
    showPage(Page::Network);
    (server.isEmpty() ? m_proxyPort : m_proxyHost)->setFocus();
    return false;
}

// The preview is refreshed even after a cancel or a refusal, which simply redraws the unchanged
// value.
void OptionsDialog::chooseListFont()
{
    runFontDialog(m_listFont);
    showFontPreview(m_listFontPreview, m_listFont);
}

void OptionsDialog::chooseUrlColor()
{
    runColorDialog(m_urlColor);
    setPanelColor(m_urlPreview, QPalette::WindowText, m_urlColor);
}

void OptionsDialog::chooseDetailFont()
{
    runFontDialog(m_detailFont);
    showFontPreview(m_fontPreview, m_detailFont);
}

void OptionsDialog::chooseDetailColor()
{
    runColorDialog(m_detailColor);
    setPanelColor(m_colorPreview, QPalette::WindowText, m_detailColor);
}

void OptionsDialog::chooseBackground()
{
    runColorDialog(m_backgroundColor);
    setPanelColor(m_backgroundPreview, QPalette::Window, m_backgroundColor);
}

// Out-of-range ids are ignored. setChecked is needed because loadSettings calls this directly, not
// through a click.
void OptionsDialog::showCategory(int category)
{
    const QList<EngineChoice::Category>& categories = EngineChoice::categories();
    if (category < 0 || category >= categories.size())
        return;
    m_categories->button(category)->setChecked(true);
    m_saveEnginesButton->setText(QStringLiteral("保存 ") +
                                 QString::fromUtf8(categories.at(category).captionUtf8) +
                                 QStringLiteral(" 设置"));
    // Cleared before refilling. The list order is the line order, and saveCategoryEngines relies
    // on that.
    m_engineList->clear();
    // The flags are read afresh: a save may have moved them to the user's own copy.
    const QList<EngineChoice::Line> lines =
        EngineChoice::read(category, m_namesFile, EngineChoice::flagsReadPath());
    for (const EngineChoice::Line& line : lines) {
        auto* item = new QListWidgetItem(line.name, m_engineList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(line.on ? Qt::Checked : Qt::Unchecked);
    }
}

// The ticks are collected in list order and written for the currently checked category.
void OptionsDialog::saveCategoryEngines()
{
    QList<bool> ticks;
    for (int i = 0; i < m_engineList->count(); ++i)
        ticks.append(m_engineList->item(i)->checkState() == Qt::Checked);
    if (!EngineChoice::write(selectedCategory(), ticks, EngineChoice::flagsWritePath()))
        message(QStringLiteral("搜索引擎设置无法保存到 fastsetup.dat。"));
}

// Only fills the field. Nothing takes effect until confirm.
void OptionsDialog::chooseBrowser()
{
    const QString path = m_fileDialog(this);
    if (!path.isEmpty())
        m_browserCommandEdit->setText(path);
}

// Takes effect at once, without waiting for confirm. The command shown is re-read from the
// registry, which also updates m_shownCommand.
void OptionsDialog::restoreBrowserCommand()
{
    const std::optional<QByteArray> command =
        OptionsRules::commandToRestore(Settings::Store().read(Settings::OldSet));
    if (!command) {
        message(QStringLiteral("还没有保存过浏览器设置，无法还原。"));
        return;
    }
    if (!Registry::SetHttpOpenCommand(*command))
        message(QStringLiteral("无法还原默认浏览器设置。"));
    showCommand(Registry::GetHttpOpenCommand());
    // Unchecked, so that confirm does not go on to set the chosen browser over the restored one.
    m_useBrowserBox->setChecked(false);
}

// The browser check runs first, then the proxy fields. A failed settings write keeps the dialog
// open with nothing applied and the registry unchanged.
void OptionsDialog::confirm()
{
    const std::optional<QByteArray> command = OptionsRules::commandOnConfirm(
        m_useBrowserBox->isChecked(), m_browserCommandEdit->text(), m_shownCommand);
    if (!command) {
        message(QStringLiteral("请先选择浏览器，或者不选“设置默认浏览器”。"));
        return;
    }
    if (!checkFields())
        return;

    Settings::Values v;
    v.closeApp = m_askOnExitBox->isChecked();
    v.closeAll = m_askOnCloseAllBox->isChecked();
    v.maximized = m_maximizedBox->isChecked();
    v.useProxy = m_proxyBox->isChecked();
    v.proxyServer = OptionsRules::editedText(m_proxyHost->text(), m_loadedServer);
    v.proxyUsername = OptionsRules::editedText(m_proxyUser->text(), m_loadedUser);
    v.proxyPassword = OptionsRules::editedText(m_proxyPassword->text(), m_loadedPassword);
    // Called only for its output parameter, which receives the parsed port. checkFields has
    // already refused a bad port.
    OptionsRules::proxyPortProblem(m_proxyPort->text(), &v.proxyPort);
    v.fontName = m_listFont.name;
    v.fontSize = m_listFont.size;
    v.fontItalic = m_listFont.font.italic();
    v.fontBold = m_listFont.font.bold();
    v.fontName2 = m_detailFont.name;
    v.fontSize2 = m_detailFont.size;
    v.fontItalic2 = m_detailFont.font.italic();
    v.fontBold2 = m_detailFont.font.bold();
    v.urlColor = m_urlColor;
    v.font2Color = m_detailColor;
    v.mainpanColor = m_backgroundColor;
    // Saves the command that was shown before this confirm changes the registry.
    // restoreBrowserCommand reads this value.
    v.oldSet = m_shownCommand;
    // Header text: Latin-1 only, blanks at the ends dropped.
    v.userAgent = m_userAgent->text().trimmed().toLatin1();
    if (!Settings::Store().writeAll(v)) {
        message(QStringLiteral("设置无法保存到 Quorvane.ini，请检查文件是否可写。"));
        return;
    }

    if (m_host) {
        // With the proxy box unchecked, no proxy call is made at all.
        if (v.useProxy) {
            ProxySettings proxy;
            // Built from the live field text. The host is trimmed, but the user and password are
            // passed as typed.
            proxy.server = m_proxyHost->text().trimmed();
            proxy.port = v.proxyPort;
            proxy.user = m_proxyUser->text();
            proxy.password = m_proxyPassword->text();
            OptionsRules::applyProxy(*m_host->clients(), proxy);
        }
        // Starts from the current appearance, so any fields not set here keep their values.
        ListAppearance look = m_host->listAppearance();
        look.font = m_listFont.font;
        look.urlColor = colorFromBgr(m_urlColor);
        look.detailColor = colorFromBgr(m_detailColor);
        look.background = colorFromBgr(m_backgroundColor);
        m_host->setListAppearance(look);
    }

    // Runs after the settings are saved. A failure here only shows a message, and the dialog is
    // still accepted.
    if (!Registry::SetHttpOpenCommand(*command))
        message(QStringLiteral("无法设置默认浏览器。"));
    accept();
}

// A rejected dialog makes showFor skip updating the host.
void OptionsDialog::quit()
{
    reject();
}

// The label elides the path, so the tooltip carries the full text.
void OptionsDialog::showCommand(const QByteArray& command)
{
    m_shownCommand = command;
    m_browserCommandLabel->setText(QFile::decodeName(command));
    m_browserCommandLabel->setToolTip(m_browserCommandLabel->text());
}

void OptionsDialog::message(const QString& text)
{
    // Goes through the stored hook.
    m_message(text, this);
}

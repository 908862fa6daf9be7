// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/ui/spiderpage.h"

#include "platform/ansicodec.h"
#include "shell/pagehost.h"
#include "shell/widgets.h"
#include "spider/sitescanner.h"
#include "spider/ui/imagespider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Sets the widget's object name and returns the widget, so it can be made and named in one
// expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QSpinBox* spin(const char* name, int low, int high, int value, QWidget* parent)
{
    // A named spin box with range low..high, starting at value. The range is set first, so the
    // value is kept within it.
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

} // namespace

// The scanner is a child of the page, so the page deletes it.
SpiderPage::SpiderPage(PageHost* host, QWidget* parent)
    : QWidget(parent), m_host(host), m_scanner(new SiteScanner(this))
{
    m_scanner->setObjectName(QStringLiteral("siteScanner"));
    m_scanner->setTypeFilterEnabled(true);

    // Default message function: an information box titled with the program title.
    // setMessageFunction replaces it.
    m_message = [this](const QString& text) {
        QMessageBox::information(this, ImageSpider::messageTitle(), text);
    };

    auto* title = named(new QLabel(QStringLiteral("网际蜘蛛图片搜索程序"), this), "spiderTitle");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* version = named(new QLabel(QStringLiteral("ver.1.2"), this), "spiderVersion");
    // The box starts with the hint text, which startRefusal treats as no address.
    m_addressEdit = named(new QLineEdit(ImageSpider::AddressHint, this), "addressEdit");
    m_searchButton = Widgets::button("spiderSearchButton", QStringLiteral("搜 索"), this);
    m_stopButton = Widgets::button("stopButton", QStringLiteral("停 止"), this);
    auto* typesHeading = named(new QLabel(QStringLiteral("搜索类型"), this), "typesHeading");
    m_typeList = named(new QListWidget(this), "typeList");
    // The default types. startScan sends the list's lines to the scanner at every start.
    m_typeList->addItems({QStringLiteral("gif"), QStringLiteral("jpg"), QStringLiteral("bmp"),
                          QStringLiteral("png")});
    m_clearTypesButton = Widgets::button("clearTypesButton", QStringLiteral("清除所有类型"), this);
    m_typeEdit = named(new QLineEdit(this), "typeEdit");
    m_addTypeButton = Widgets::button("addTypeButton", QStringLiteral("添加类型"), this);
    auto* depthLabel = named(new QLabel(QStringLiteral("搜索层数"), this), "depthLabel");
    // Depth ranges over 3..30 and the spider count over 2..10; both start at their lowest value.
    m_depthBox = spin("depthBox", 3, 30, 3, this);
    auto* spidersLabel = named(new QLabel(QStringLiteral("网际蛛蛛数"), this), "spiderCountLabel");
    m_spiderCountBox = spin("spiderCountBox", 2, 10, 2, this);
    auto* scopeLabel = named(new QLabel(QStringLiteral("搜索范围"), this), "scopeLabel");
    m_scopeBox = named(new QComboBox(this), "scopeBox");
    // startScan casts the combo's index straight to LinkScan, so these choices must stay in the
    // order of that enum.
    m_scopeBox->addItems(ImageSpider::scopeChoices());
    m_robotsBox = named(new QCheckBox(QStringLiteral("遵守 robots.txt"), this), "robotsBox");
    m_errorsButton = Widgets::button("errorsButton", QStringLiteral("错误列表"), this);
    // Stays disabled until a scan reports a failure; startCounting disables it again.
    m_errorsButton->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(version);
    layout->addLayout(head);
    layout->addWidget(m_addressEdit);
    auto* run = new QHBoxLayout;
    run->addWidget(m_searchButton);
    run->addWidget(m_stopButton);
    layout->addLayout(run);
    layout->addSpacing(6);
    layout->addWidget(typesHeading);
    layout->addWidget(m_typeList, 1);
    layout->addWidget(m_clearTypesButton);
    auto* add = new QHBoxLayout;
    add->addWidget(m_typeEdit, 1);
    add->addWidget(m_addTypeButton);
    layout->addLayout(add);
    layout->addSpacing(6);
    auto* numbers = new QGridLayout;
    numbers->addWidget(depthLabel, 0, 0);
    numbers->addWidget(m_depthBox, 0, 1);
    numbers->addWidget(spidersLabel, 1, 0);
    numbers->addWidget(m_spiderCountBox, 1, 1);
    numbers->addWidget(scopeLabel, 2, 0);
    numbers->addWidget(m_scopeBox, 2, 1);
    numbers->setColumnStretch(1, 1);
    layout->addLayout(numbers);
    layout->addWidget(m_robotsBox);
    layout->addWidget(m_errorsButton);

    connect(m_searchButton, &QPushButton::clicked, this, &SpiderPage::startScan);
    connect(m_stopButton, &QPushButton::clicked, this, &SpiderPage::stopScan);
    connect(m_clearTypesButton, &QPushButton::clicked, this, &SpiderPage::clearTypes);
    connect(m_addTypeButton, &QPushButton::clicked, this, &SpiderPage::addType);
    connect(m_errorsButton, &QPushButton::clicked, this, &SpiderPage::showErrors);

    // Default report: a modal dialog with read-only text that does not wrap. exec blocks until it
    // is closed.
    m_report = [this](const QString& text) {
        QDialog dialog(this);
        dialog.setWindowTitle(QStringLiteral("错误列表"));
        auto* view = new QPlainTextEdit(text, &dialog);
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto* box = new QVBoxLayout(&dialog);
        box->addWidget(view);
        box->addWidget(buttons);
        dialog.resize(640, 360);
        dialog.exec();
    };

    // The scanner's signals arrive on this thread; the counts go to the status bar.
    connect(m_scanner, &SiteScanner::linkFound, this, [this](const LinkFound&) { ++m_files; });
    // Each failure is kept for the error list and enables its button. The status shows at once
    // unless the throttle timer is running; in that case the pending flag lets the timeout show
    // it.
    connect(m_scanner, &SiteScanner::error, this, [this](const ScanError& e) {
        m_errors.append(e);
        m_errorsButton->setEnabled(true);
        m_statsPending = true;
        if (!m_statsTimer.isActive())
            showStats();
    });
    // Throttle: a single-shot timer of 100 ms. With updates at 0, 30 and 60 ms, the one at 0 shows
    // and starts the timer, and the next two only set the pending flag. At 100 ms the timeout
    // shows the 60 ms counts and restarts the timer. A later timeout with nothing pending lets it
    // lapse.
    m_statsTimer.setSingleShot(true);
    m_statsTimer.setInterval(100);
    connect(&m_statsTimer, &QTimer::timeout, this, [this] {
        if (m_statsPending)
            showStats();
    });
    connect(m_scanner, &SiteScanner::statsChanged, this, [this](const ScanStats& s) {
        m_stats = s;
        m_statsPending = true;
        if (!m_statsTimer.isActive())
            showStats();
    });
    // working(false) marks the end of a scan, and scanWorking acts only on that.
    connect(m_scanner, &SiteScanner::working, this, &SpiderPage::scanWorking);
}

void SpiderPage::showStats()
{
    // Clearing the flag and restarting the timer makes updates within the next 100 ms wait for the
    // timeout.
    m_statsPending = false;
    m_statsTimer.start();
    // Nothing is written once a stop has begun, so the "图片搜索停止..." text stays until the end text
    // replaces it.
    if (m_scanner->isRunning() && !m_scanner->isStopping())
        // The failures counted are those the error list holds.
        m_host->setStatusText(StatusPanel::Message,
                              ImageSpider::progressText(m_stats.inQueue, m_stats.downloading,
                                                        m_stats.done, int(m_errors.size())));
}

void SpiderPage::startCounting()
{
    // Resets the counts of one scan. startScan calls it for a fresh start; scanWorking calls it
    // when a queued start begins.
    m_files = 0;
    m_errors.clear();
    m_stopped = false;
    m_errorsButton->setEnabled(false);
}

void SpiderPage::scanWorking(bool on)
{
    if (on)
        return;
    // An end while a start is queued is the old scan's end. It gets no end text: the counts reset
    // for the new scan, and m_stopped is cleared with them.
    if (m_startQueued) {
        // The stopped scan is over and the one asked for during the stop begins now.
        m_startQueued = false;
        startCounting();
        m_host->setStatusText(StatusPanel::Message, QStringLiteral("正在进行图片搜索..."));
        return;
    }
    // The scanner's summary supplies the links dropped over the queue limit and the pages cut at
    // the fetch size. The end text names them only when they are above zero.
    const ScanSummary& left = m_scanner->summary();
    m_host->setStatusText(StatusPanel::Message,
                          ImageSpider::endText(m_stopped, m_files, int(m_errors.size()),
                                               left.droppedLinks, left.cutPages));
}

QString SpiderPage::errorReport() const
{
    return ImageSpider::errorLines(m_errors);
}

void SpiderPage::showErrors()
{
    // With no failures kept, nothing is shown.
    if (!m_errors.isEmpty())
        m_report(errorReport());
}

void SpiderPage::startScan()
{
    const QString address = m_addressEdit->text();
    const QString refusal = ImageSpider::startRefusal(address);
    if (!refusal.isEmpty()) {
        m_message(refusal);
        return;
    }
    // Emitted before any setting changes, so the results list empties even if the start then
    // fails.
    emit scanStarting();
    m_searchButton->setEnabled(false);
    // Every setting is read from the widgets again at each start; changes made while a scan runs
    // reach only the next start.
    m_scanner->setDepthSearchLevel(m_depthBox->value());
    m_scanner->setConcurrentDownloads(m_spiderCountBox->value());
    QStringList types;
    for (int i = 0; i < m_typeList->count(); ++i)
        types.append(m_typeList->item(i)->text());
    m_scanner->setTypeList(ImageSpider::typeListText(types));
    m_scanner->setLinkScan(LinkScan(m_scopeBox->currentIndex()));
    m_scanner->setSeekRobotsTxt(m_robotsBox->isChecked());
    // While a scan still runs, the counts are left alone; scanWorking resets them when the old
    // scan ends and the queued one begins.
    const bool wasRunning = m_scanner->isRunning();
    if (!wasRunning)
        startCounting();
    m_host->setStatusText(StatusPanel::Message, QStringLiteral("正在进行图片搜索..."));
    if (m_scanner->start(Ansi::fromUnicode(address))) {
        // The box then shows the start address as the scanner holds it.
        m_addressEdit->setText(Ansi::toUnicode(m_scanner->startingUrl()));
        // A pending start means the scanner is still ending a scan. m_startQueued makes the next
        // working(false) begin the new count instead of writing an end text.
        if (m_scanner->hasPendingStart()) {
            m_startQueued = true;
            m_host->setStatusText(StatusPanel::Message,
                                  QStringLiteral("正在结束上一次搜索，结束后开始新的搜索..."));
        }
    } else {
        m_message(m_scanner->lastMessage());
    }
    // Re-enabled whether the start succeeded or failed.
    m_searchButton->setEnabled(true);
}

void SpiderPage::stopScan()
{
    // m_stopped is set only when stop reports that it acted, so the end text says "停止" just for a
    // scan that was stopped.
    if (m_scanner->stop()) {
        m_stopped = true;
        m_host->setStatusText(StatusPanel::Message, QStringLiteral("图片搜索停止..."));
    }
}

void SpiderPage::clearTypes()
{
    m_typeList->clear();
}

void SpiderPage::addType()
{
    // Mail addresses are never files to list: say so rather than add a line that is no type.
    if (ImageSpider::refusesType(m_typeEdit->text())) {
        m_message(ImageSpider::RefusedType);
        return;
    }
    // The text is added as typed: the refusal above ignores case and surrounding blanks, and
    // nothing here trims it or checks for duplicates or empty text.
    m_typeList->addItem(m_typeEdit->text());
}

#include "spider/ui/spiderpage.h"

#include "app/tform1.h"
#include "platform/ansicodec.h"
#include "spider/thtscan.h"
#include "spider/ui/imagespider.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

QSpinBox* spin(const char* name, int low, int high, int value, QWidget* parent)
{
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

} // namespace

SpiderPage::SpiderPage(Tform1* main, QWidget* parent)
    : QWidget(parent), m_main(main), m_httpScan1(new THttpScan(this))
{
    m_httpScan1->setObjectName(QStringLiteral("HttpScan1"));
    m_httpScan1->setTimeOut(300);
    m_httpScan1->setLeavesFirst(false);
    m_httpScan1->setAgent(THttpScan::DefaultAgent);
    m_httpScan1->setRetries(3);
    m_httpScan1->setLinkScan(scanAllLinks);
    m_httpScan1->setLinkReport(reportAllLinks);
    m_httpScan1->setDepthSearchLevel(3);
    m_httpScan1->setTypeFilterEnabled(true);
    m_httpScan1->setProxyType(PROXY_DEFAULT);
    m_httpScan1->setProxyPort(80);
    m_httpScan1->setMaxQueueSize(5000);
    m_httpScan1->setSeekRobotsTxt(false);
    m_httpScan1->setConcurrentDownloads(6);

    m_message = [this](const QString& text) {
        QMessageBox::information(this, ImageSpider::messageTitle(), text);
    };

    auto* title = named(new QLabel(QStringLiteral("网际蜘蛛图片搜索程序"), this), "Label15");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* version = named(new QLabel(QStringLiteral("ver.1.2"), this), "Label8");
    m_fedit1 = named(new QLineEdit(ImageSpider::AddressHint, this), "fedit1");
    m_fsButton2 = button("fsButton2", QStringLiteral("搜 索"), this);
    m_flatSpeedButton4 = button("FlatSpeedButton4", QStringLiteral("停 止"), this);
    auto* typesHeading = named(new QLabel(QStringLiteral("搜索类型"), this), "Label19");
    m_listBox1 = named(new QListWidget(this), "ListBox1");
    m_listBox1->addItems({QStringLiteral("gif"), QStringLiteral("jpg"), QStringLiteral("bmp")});
    m_flatSpeedButton6 = button("FlatSpeedButton6", QStringLiteral("清除所有类型"), this);
    m_fedit2 = named(new QLineEdit(this), "fedit2");
    m_addlist = button("addlist", QStringLiteral("添加类型"), this);
    auto* depthLabel = named(new QLabel(QStringLiteral("搜索层数"), this), "Label16");
    m_editint1 = spin("editint1", 3, 30, 3, this);
    auto* spidersLabel = named(new QLabel(QStringLiteral("网际蛛蛛数"), this), "Label17");
    m_editint2 = spin("editint2", 2, 10, 2, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(version);
    layout->addLayout(head);
    layout->addWidget(m_fedit1);
    auto* run = new QHBoxLayout;
    run->addWidget(m_fsButton2);
    run->addWidget(m_flatSpeedButton4);
    layout->addLayout(run);
    layout->addSpacing(6);
    layout->addWidget(typesHeading);
    layout->addWidget(m_listBox1, 1);
    layout->addWidget(m_flatSpeedButton6);
    auto* add = new QHBoxLayout;
    add->addWidget(m_fedit2, 1);
    add->addWidget(m_addlist);
    layout->addLayout(add);
    layout->addSpacing(6);
    auto* numbers = new QGridLayout;
    numbers->addWidget(depthLabel, 0, 0);
    numbers->addWidget(m_editint1, 0, 1);
    numbers->addWidget(spidersLabel, 1, 0);
    numbers->addWidget(m_editint2, 1, 1);
    numbers->setColumnStretch(1, 1);
    layout->addLayout(numbers);

    connect(m_fsButton2, &QPushButton::clicked, this, &SpiderPage::fsButton2Click);
    connect(m_flatSpeedButton4, &QPushButton::clicked, this, &SpiderPage::FlatSpeedButton4Click);
    connect(m_flatSpeedButton6, &QPushButton::clicked, this, &SpiderPage::FlatSpeedButton6Click);
    connect(m_addlist, &QPushButton::clicked, this, &SpiderPage::addlistClick);
}

void SpiderPage::fsButton2Click()
{
    const QString address = m_fedit1->text();
    const QString refusal = ImageSpider::startRefusal(address);
    if (!refusal.isEmpty()) {
        m_message(refusal);
        return;
    }
    emit scanStarting();
    m_fsButton2->setEnabled(false);
    m_httpScan1->setDepthSearchLevel(m_editint1->value());
    m_httpScan1->setConcurrentDownloads(m_editint2->value());
    QStringList types;
    for (int i = 0; i < m_listBox1->count(); ++i)
        types.append(m_listBox1->item(i)->text());
    m_httpScan1->SetTypeList(ImageSpider::typeListText(types));
    m_main->setStatusText(1, QStringLiteral("正在进行图片搜索..."));
    if (m_httpScan1->Start(Ansi::fromUnicode(address)))
        m_fedit1->setText(Ansi::toUnicode(m_httpScan1->startingUrl()));
    else
        m_message(m_httpScan1->lastMessage());
    m_fsButton2->setEnabled(true);
}

void SpiderPage::FlatSpeedButton4Click()
{
    if (m_httpScan1->Stop())
        m_main->setStatusText(1, QStringLiteral("图片搜索停止..."));
}

void SpiderPage::FlatSpeedButton6Click()
{
    m_listBox1->clear();
}

void SpiderPage::addlistClick()
{
    m_listBox1->addItem(ImageSpider::typeLineFor(m_fedit2->text()));
}

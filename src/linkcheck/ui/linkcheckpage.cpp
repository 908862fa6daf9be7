#include "linkcheck/ui/linkcheckpage.h"

#include "app/icons.h"
#include "linkcheck/linkcheck.h"
#include "platform/ansicodec.h"
#include "search/ui/linklabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

LinkCheckPage::LinkCheckPage(Tform1* main, QWidget* parent) : QWidget(parent), m_main(main)
{
    auto plainLabel = [this](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    m_urlLabel2 = new LinkLabel(QStringLiteral("About:blank"), this);
    m_urlLabel2->setObjectName(QStringLiteral("UrlLabel2"));
    m_label6 = plainLabel("Label6", LinkCheck::InitialLabel6);
    m_label7 = plainLabel("Label7", LinkCheck::InitialLabel7);
    m_check = new QToolButton(this);
    m_check->setObjectName(QStringLiteral("FlatSpeedButton5"));
    m_check->setText(QStringLiteral("链接检查"));
    m_check->setAutoRaise(true);
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image13"));
    image->setPixmap(Icons::legendImage(5).pixmap(32, 32));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(plainLabel("Label3", QStringLiteral("URL :")), 0, 0);
    grid->addWidget(m_urlLabel2, 0, 1);
    grid->addWidget(plainLabel("Label4", QStringLiteral("情况:")), 1, 0);
    grid->addWidget(m_label6, 1, 1);
    grid->addWidget(plainLabel("Label5", QStringLiteral("结果:")), 2, 0);
    grid->addWidget(m_label7, 2, 1);
    grid->addWidget(m_check, 3, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(image, 0, 2, 4, 1, Qt::AlignTop | Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
}

void LinkCheckPage::setAddress(const QByteArray& address)
{
    const QString text = Ansi::toUnicode(address);
    m_urlLabel2->setCaption(text);
    m_urlLabel2->setUrl(text);
}

void LinkCheckPage::resetLabels()
{
    m_label6->setText(LinkCheck::ResetLabel6);
    m_label7->setText(LinkCheck::ResetLabel7);
}

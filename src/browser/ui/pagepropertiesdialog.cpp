// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/pagepropertiesdialog.h"

#include "browser/webview.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Value labels are selectable by mouse and wrap at a minimum width of 320, so long titles and
// addresses wrap onto more lines.
QLabel* valueLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    label->setMinimumWidth(320);
    return label;
}

} // namespace

// With a null view the labels stay empty. The title falls back to the location name when the
// document has none. Type and size show a placeholder until pageInfoKnown arrives; the connection
// is made before requestPageInfo so that an answer given during that call is not missed.
PagePropertiesDialog::PagePropertiesDialog(WebView* view, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PagePropertiesDialog"));
    setWindowTitle(QStringLiteral("属性"));
    m_title = valueLabel("propTitle", this);
    m_address = valueLabel("propAddress", this);
    m_type = valueLabel("propType", this);
    m_size = valueLabel("propSize", this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("标题:"), m_title);
    form->addRow(QStringLiteral("地址:"), m_address);
    form->addRow(QStringLiteral("类型:"), m_type);
    form->addRow(QStringLiteral("大小:"), m_size);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    if (!view)
        return;
    m_title->setText(view->documentTitle().isEmpty() ? view->locationName()
                                                     : view->documentTitle());
    m_address->setText(view->locationUrl());
    m_type->setText(QStringLiteral("正在读取..."));
    m_size->setText(QStringLiteral("正在读取..."));
    connect(
        view, &WebView::pageInfoKnown, this,
        [this](const QString& mimeType, qint64 bytes) {
            m_type->setText(formatType(mimeType));
            m_size->setText(formatSize(bytes));
        },
        Qt::SingleShotConnection);
    view->requestPageInfo();
}

// The four accessors read back what the labels show, placeholders included.
QString PagePropertiesDialog::titleText() const
{
    return m_title->text();
}

QString PagePropertiesDialog::addressText() const
{
    return m_address->text();
}

QString PagePropertiesDialog::typeText() const
{
    return m_type->text();
}

QString PagePropertiesDialog::sizeText() const
{
    return m_size->text();
}

// A negative count means the size is unknown. The English locale groups thousands with commas, so
// 12345 gives "12,345 字节" and 0 gives "0 字节".
QString PagePropertiesDialog::formatSize(qint64 bytes)
{
    if (bytes < 0)
        return QStringLiteral("未知");
    return QStringLiteral("%1 字节").arg(QLocale(QLocale::English).toString(bytes));
}

// The type is trimmed and lowercased before lookup, so " Text/HTML " gives "HTML 文档 (text/html)".
// Types not in the table come back lowercased as they are, and a type with parameters such as
// "text/html; charset=utf-8" matches no entry and is returned whole.
QString PagePropertiesDialog::formatType(const QString& mimeType)
{
    const QString type = mimeType.trimmed().toLower();
    if (type.isEmpty())
        return QStringLiteral("未知");
    const struct
    {
        const char* mime;
        const char* name;
    } names[] = {{"text/html", "HTML 文档"},      {"application/xhtml+xml", "XHTML 文档"},
                 {"text/plain", "文本文档"},      {"image/gif", "GIF 图像"},
                 {"image/jpeg", "JPEG 图像"},     {"image/png", "PNG 图像"},
                 {"application/pdf", "PDF 文档"}, {"text/xml", "XML 文档"}};
    for (const auto& name : names)
        if (type == QLatin1String(name.mime))
            return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(name.name), type);
    return type;
}

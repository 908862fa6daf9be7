// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/ui/imageresultspage.h"

#include "browser/webview.h"
#include "platform/ansicodec.h"
#include "shell/pagehost.h"
#include "spider/sitescanner.h"
#include "spider/ui/imagespider.h"
#include "spider/ui/picturesaver.h"
#include "spider/ui/spiderpage.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The item role under which a row keeps the link's bytes as found, apart from the text shown in
// the URL column; saving reads these bytes, not the text.
constexpr int RawUrlRole = Qt::UserRole;

// A label that opens its address with the system's open action.
class LinkLabel : public QLabel
{
  public:
    LinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
    {
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        setPalette(pal);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        setCursor(Qt::PointingHandCursor);
        // With no text interaction, a click on the label does not select its text.
        setTextInteractionFlags(Qt::NoTextInteraction);
    }
    void setAddress(const QString& address)
    {
        m_address = address;
        setToolTip(address);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && !m_address.isEmpty())
            QDesktopServices::openUrl(QUrl::fromUserInput(m_address));
        QLabel::mouseReleaseEvent(event);
    }

  private:
    QString m_address;
};

// Grid lines between the cells of a report list.
class GridDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // Each cell adds only its right and bottom edges on top of the normal painting, so
        // neighbouring cells share one line. save and restore keep the grey pen out of later
        // painting.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(0xd0, 0xd0, 0xd0));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
    // One more pixel so the line does not cover the text's underscores.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 1);
    }
};

} // namespace

ImageResultsPage::ImageResultsPage(PageHost* host, QWidget* parent)
    : QWidget(parent), m_host(host), m_saver(new PictureSaver(this))
{
    // The message box and both save dialogs are reached only through these function members, which
    // the slots below call.
    m_message = [this](const QString& text) {
        QMessageBox::information(this, ImageSpider::messageTitle(), text);
    };
    m_askFileName = [this](const QString& suggested) {
        // Pictures are first offered in the system's pictures folder, or in the home folder where
        // there is none.
        QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        return QFileDialog::getSaveFileName(this, QStringLiteral("保存图片"),
                                            QDir(folder).filePath(suggested));
    };

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    m_previewHost = new QWidget(splitter);
    m_previewHost->setObjectName(QStringLiteral("previewHost"));
    m_previewHost->setAutoFillBackground(true);
    QPalette white = m_previewHost->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_previewHost->setPalette(white);
    m_previewHost->setMinimumHeight(80);
    m_previewLayout = new QVBoxLayout(m_previewHost);
    m_previewLayout->setContentsMargins(0, 0, 0, 0);

    m_imageList = new QTreeWidget(splitter);
    m_imageList->setObjectName(QStringLiteral("imageList"));
    m_imageList->setColumnCount(3);
    m_imageList->setHeaderLabels(
        {QStringLiteral("类型"), QStringLiteral("网址(URL)"), QStringLiteral(":::")});
    m_imageList->setColumnWidth(0, 60);
    m_imageList->setColumnWidth(1, 422);
    m_imageList->setColumnWidth(2, 40);
    // Headers do not sort, and fixed widths with no stretched last column keep the three columns
    // as set.
    m_imageList->header()->setSectionsClickable(false);
    m_imageList->header()->setStretchLastSection(false);
    m_imageList->setRootIsDecorated(false);
    m_imageList->setUniformRowHeights(true);
    m_imageList->setAllColumnsShowFocus(true);
    m_imageList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_imageList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_imageList->setItemDelegate(new GridDelegate(m_imageList));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 300});

    m_typeNameLabel = new QLabel(QStringLiteral("类型名称:"), this);
    m_typeNameLabel->setObjectName(QStringLiteral("typeNameLabel"));
    m_typeNameLabel->setMinimumWidth(110);
    m_pictureHeading = new QLabel(QStringLiteral("网址:"), this);
    m_pictureHeading->setObjectName(QStringLiteral("pictureHeading"));
    m_pictureLink = new LinkLabel(QStringLiteral("现在无搜寻记录"), this);
    m_pictureLink->setObjectName(QStringLiteral("pictureLink"));
    m_pictureLink->setMinimumWidth(1);
    // An ignored horizontal policy with a minimum width of 1 keeps a long URL from widening the
    // row; the full address stays in the tooltip.
    m_pictureLink->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_savePicturesButton = new QPushButton(QStringLiteral("保存图片"), this);
    m_savePicturesButton->setObjectName(QStringLiteral("savePicturesButton"));
    // Neither save button becomes a default button that Enter would press.
    m_savePicturesButton->setAutoDefault(false);
    m_saveListButton = new QPushButton(QStringLiteral("保存列表"), this);
    m_saveListButton->setObjectName(QStringLiteral("saveListButton"));
    m_saveListButton->setAutoDefault(false);
    m_askListFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("保存列表"),
                                            QDir(QDir::homePath()).filePath(suggested),
                                            QStringLiteral("文本文件 (*.txt)"));
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    layout->addWidget(splitter, 1);
    auto* info = new QHBoxLayout;
    info->setContentsMargins(4, 0, 4, 0);
    info->addWidget(m_typeNameLabel);
    info->addWidget(m_pictureHeading);
    info->addWidget(m_pictureLink, 1);
    info->addWidget(m_savePicturesButton);
    info->addWidget(m_saveListButton);
    layout->addLayout(info);

    connect(m_imageList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) { selectionChanged(selected); });
    connect(m_saveListButton, &QPushButton::clicked, this, &ImageResultsPage::saveList);
    connect(m_savePicturesButton, &QPushButton::clicked, this, &ImageResultsPage::savePictures);
    // The saver's results arrive through these signals: success goes to the status bar, failure to
    // a message box with the URL, the target path and the reason.
    connect(m_saver, &PictureSaver::saved, this, [this](const QByteArray&, const QString& path) {
        m_host->setStatusText(StatusPanel::Message,
                              QStringLiteral("图片已保存: ") + QDir::toNativeSeparators(path));
    });
    connect(m_saver, &PictureSaver::failed, this,
            [this](const QByteArray& url, const QString& path, const QString& reason) {
                m_message(QStringLiteral("保存图片失败: %1\n%2\n%3")
                              .arg(Ansi::toUnicode(url), QDir::toNativeSeparators(path), reason));
            });
}

void ImageResultsPage::followScans(SpiderPage* spider)
{
    // Every link the scanner reports adds a row, and each scan start empties the list first.
    connect(spider->scanner(), &SiteScanner::linkFound, this, &ImageResultsPage::addFoundLink);
    connect(spider, &SpiderPage::scanStarting, this, &ImageResultsPage::clearLinks);
}

ImageResultsPage::~ImageResultsPage()
{
    // The view's widget lives in this page; the view goes first.
    delete m_preview;
}

WebView* ImageResultsPage::preview()
{
    // The view is made when the first picture is shown, so a page that never previewed anything
    // holds no view.
    if (m_preview)
        return m_preview;
    m_preview = m_factory->createView();
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setRegisterAsDropTarget(true);
    // A view without a widget is still returned and navigates, but nothing is placed in the
    // preview area.
    if (QWidget* widget = m_preview->widget()) {
        widget->setObjectName(QStringLiteral("previewView"));
        m_previewLayout->addWidget(widget);
    }
    return m_preview;
}

void ImageResultsPage::clearLinks()
{
    // Puts the page back as it is before any scan: an empty list, the default captions and no
    // address.
    m_imageList->clear();
    m_typeNameLabel->setText(QStringLiteral("类型名称:"));
    m_pictureLink->setText(QStringLiteral("现在无搜寻记录"));
    static_cast<LinkLabel*>(m_pictureLink)->setAddress(QString());
    m_previewUrl.clear();
    // An existing view is blanked; no view is created only to be cleared.
    if (m_preview)
        m_preview->navigate(QStringLiteral("about:blank"));
}

void ImageResultsPage::addFoundLink(const LinkFound& link)
{
    // The first file a scan finds brings its list to the front.
    if (m_imageList->topLevelItemCount() == 0 && m_host)
        m_host->showPage(this);
    const ImageSpider::LinkRow row = ImageSpider::linkRow(link);
    auto* item = new QTreeWidgetItem(m_imageList, {row.caption, row.url});
    // The row's text comes from linkRow, while the role keeps the found bytes for saving.
    item->setData(1, RawUrlRole, link.urlFound);
}

void ImageResultsPage::selectionChanged(const QItemSelection& selected)
{
    // A change that only deselects rows leaves the last picture shown.
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = m_imageList->currentItem();
    // The current row is shown when it is selected and among the rows just selected; otherwise the
    // last index of the new selection is shown.
    if (!item || !item->isSelected() || !selected.contains(m_imageList->indexFromItem(item, 0)))
        item = m_imageList->itemFromIndex(selected.indexes().constLast());
    if (item)
        showPictureItem(item);
}

void ImageResultsPage::showPictureItem(QTreeWidgetItem* item)
{
    m_typeNameLabel->setText(QStringLiteral("类型名称:") + item->text(0));
    const QString url = item->text(1);
    m_pictureLink->setText(url);
    static_cast<LinkLabel*>(m_pictureLink)->setAddress(url);
    // The preview navigates to the shown text, while m_previewUrl keeps the bytes as found for
    // previewAddress().
    m_previewUrl = item->data(1, RawUrlRole).toByteArray();
    preview()->navigate(url);
}

QByteArray ImageResultsPage::previewAddress() const
{
    if (!m_preview)
        return {};
    const QString shown = m_preview->locationUrl();
    // The view reports the address in its own form; the link as found is what we asked for.
    if (shown.isEmpty() || shown == QLatin1String("about:blank") ||
        QUrl(shown) == QUrl(Ansi::toUnicode(m_previewUrl)))
        return m_previewUrl;
    return QUrl(shown).toEncoded();
}

void ImageResultsPage::savePictures()
{
    const QByteArray url = previewAddress();
    // An empty address means no picture has been previewed since the list was last cleared.
    if (url.isEmpty()) {
        m_message(QStringLiteral("您现在还没有使用,所以没有内容可以保存"));
        return;
    }
    // The suggested name comes from the address; a cancelled dialog returns an empty path, and
    // nothing is saved.
    const QString path = m_askFileName(ImageSpider::suggestedFileName(Ansi::toUnicode(url)));
    if (path.isEmpty())
        return;
    m_host->setStatusText(StatusPanel::Message, QStringLiteral("正在保存图片..."));
    // The outcome arrives through the saver's signals connected in the constructor.
    m_saver->save(url, path);
}

void ImageResultsPage::saveList()
{
    if (m_imageList->topLevelItemCount() == 0) {
        m_message(QStringLiteral("列表是空的，没有内容可以保存"));
        return;
    }
    const QString path = m_askListFile(QStringLiteral("images.txt"));
    if (path.isEmpty())
        return;
    QList<QPair<QByteArray, QByteArray>> rows;
    for (int i = 0; i < m_imageList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_imageList->topLevelItem(i);
        // Each line pairs the caption, trimmed and passed through Ansi::fromUnicode, with the
        // link's bytes as found rather than the shown URL text.
        rows.append(
            {Ansi::fromUnicode(item->text(0).trimmed()), item->data(1, RawUrlRole).toByteArray()});
    }
    // Written aside and moved into place: a failed save leaves an older list whole.
    QSaveFile file(path);
    // Open, write and commit are tried in that order. The first one that fails ends the save with
    // a message naming the path and the file's error text, and the status bar is not changed.
    if (!file.open(QIODevice::WriteOnly) || file.write(ImageSpider::listText(rows)) < 0 ||
        !file.commit()) {
        m_message(QStringLiteral("保存列表失败: %1\n%2")
                      .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    if (m_host)
        m_host->setStatusText(StatusPanel::Message,
                              QStringLiteral("列表已保存: ") + QDir::toNativeSeparators(path));
}

#include "spider/ui/imageresultspage.h"

#include "app/tform1.h"
#include "browser/ui/enginewebview.h"
#include "platform/ansicodec.h"
#include "spider/thtscan.h"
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
#include <QSplitter>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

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

ImageResultsPage::ImageResultsPage(Tform1* main, QWidget* parent)
    : QWidget(parent), m_main(main), m_saver(new PictureSaver(this))
{
    m_message = [this](const QString& text) {
        QMessageBox::information(this, ImageSpider::messageTitle(), text);
    };
    m_askFileName = [this](const QString& suggested) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        return QFileDialog::getSaveFileName(this, QStringLiteral("保存图片"),
                                            QDir(folder).filePath(suggested));
    };

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    m_previewHost = new QWidget(splitter);
    m_previewHost->setObjectName(QStringLiteral("web2Host"));
    m_previewHost->setAutoFillBackground(true);
    QPalette white = m_previewHost->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_previewHost->setPalette(white);
    m_previewHost->setMinimumHeight(80);
    m_previewLayout = new QVBoxLayout(m_previewHost);
    m_previewLayout->setContentsMargins(0, 0, 0, 0);

    m_listview4 = new QTreeWidget(splitter);
    m_listview4->setObjectName(QStringLiteral("listview4"));
    m_listview4->setColumnCount(3);
    m_listview4->setHeaderLabels(
        {QStringLiteral("类型"), QStringLiteral("网址(URL)"), QStringLiteral(":::")});
    m_listview4->setColumnWidth(0, 60);
    m_listview4->setColumnWidth(1, 422);
    m_listview4->setColumnWidth(2, 40);
    m_listview4->header()->setSectionsClickable(false);
    m_listview4->header()->setStretchLastSection(false);
    m_listview4->setRootIsDecorated(false);
    m_listview4->setUniformRowHeights(true);
    m_listview4->setAllColumnsShowFocus(true);
    m_listview4->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listview4->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listview4->setItemDelegate(new GridDelegate(m_listview4));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 300});

    m_la14 = new QLabel(QStringLiteral("类型名称:"), this);
    m_la14->setObjectName(QStringLiteral("la14"));
    m_la14->setMinimumWidth(110);
    m_ll = new QLabel(QStringLiteral("网址:"), this);
    m_ll->setObjectName(QStringLiteral("ll"));
    m_url2 = new LinkLabel(QStringLiteral("现在无搜寻记录"), this);
    m_url2->setObjectName(QStringLiteral("url2"));
    m_url2->setMinimumWidth(1);
    m_url2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_flatSpeedButton7 = new QPushButton(QStringLiteral("保存图片"), this);
    m_flatSpeedButton7->setObjectName(QStringLiteral("FlatSpeedButton7"));
    m_flatSpeedButton7->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 2);
    layout->setSpacing(2);
    layout->addWidget(splitter, 1);
    auto* info = new QHBoxLayout;
    info->setContentsMargins(4, 0, 4, 0);
    info->addWidget(m_la14);
    info->addWidget(m_ll);
    info->addWidget(m_url2, 1);
    info->addWidget(m_flatSpeedButton7);
    layout->addLayout(info);

    connect(m_listview4->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) { selectionChanged(selected); });
    connect(m_flatSpeedButton7, &QPushButton::clicked, this,
            &ImageResultsPage::FlatSpeedButton7Click);
    connect(m_saver, &PictureSaver::saved, this, [this](const QByteArray&, const QString& path) {
        m_main->setStatusText(1, QStringLiteral("图片已保存: ") + QDir::toNativeSeparators(path));
    });
    connect(m_saver, &PictureSaver::failed, this,
            [this](const QByteArray& url, const QString& path, const QString& reason) {
                m_message(QStringLiteral("保存图片失败: %1\n%2\n%3")
                              .arg(Ansi::toUnicode(url), QDir::toNativeSeparators(path), reason));
            });

    if (SpiderPage* spider = main ? main->spiderPage() : nullptr) {
        connect(spider->httpScan1(), &THttpScan::OnLinkFound, this,
                &ImageResultsPage::HttpScan1LinkFound, Qt::DirectConnection);
        connect(spider, &SpiderPage::scanStarting, this, &ImageResultsPage::clearLinks);
    }
}

ImageResultsPage::~ImageResultsPage()
{
    // The view's widget lives in this page; the view goes first.
    delete m_web2;
}

WebView* ImageResultsPage::web2()
{
    if (m_web2)
        return m_web2;
    if (!m_factory) {
        m_ownFactory = std::make_unique<EngineWebViewFactory>();
        m_factory = m_ownFactory.get();
    }
    m_web2 = m_factory->createView();
    m_web2->setObjectName(QStringLiteral("web2"));
    m_web2->setRegisterAsDropTarget(true);
    if (QWidget* widget = m_web2->widget()) {
        widget->setObjectName(QStringLiteral("web2View"));
        m_previewLayout->addWidget(widget);
    }
    return m_web2;
}

void ImageResultsPage::clearLinks()
{
    m_listview4->clear();
}

void ImageResultsPage::HttpScan1LinkFound(QObject*, TLinkFound& link)
{
    const ImageSpider::LinkRow row = ImageSpider::linkRow(link);
    auto* item = new QTreeWidgetItem(m_listview4, {row.caption, row.url});
    item->setData(1, RawUrlRole, link.urlFound);
}

void ImageResultsPage::selectionChanged(const QItemSelection& selected)
{
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = m_listview4->currentItem();
    if (!item || !item->isSelected() || !selected.contains(m_listview4->indexFromItem(item, 0)))
        item = m_listview4->itemFromIndex(selected.indexes().constLast());
    if (item)
        listview4SelectItem(item);
}

void ImageResultsPage::listview4SelectItem(QTreeWidgetItem* item)
{
    m_la14->setText(QStringLiteral("类型名称:") + item->text(0));
    const QString url = item->text(1);
    m_url2->setText(url);
    static_cast<LinkLabel*>(m_url2)->setAddress(url);
    m_previewUrl = item->data(1, RawUrlRole).toByteArray();
    web2()->navigate(url);
}

QByteArray ImageResultsPage::previewAddress() const
{
    if (!m_web2)
        return {};
    const QString shown = m_web2->locationUrl();
    // The view reports the address in its own form; the link as found is what we asked for.
    if (shown.isEmpty() || shown == QLatin1String("about:blank") ||
        QUrl(shown) == QUrl(Ansi::toUnicode(m_previewUrl)))
        return m_previewUrl;
    return QUrl(shown).toEncoded();
}

void ImageResultsPage::FlatSpeedButton7Click()
{
    const QByteArray url = previewAddress();
    if (url.isEmpty()) {
        m_message(QStringLiteral("您现在还没有使用,所以没有内容可以保存"));
        return;
    }
    const QString path = m_askFileName(ImageSpider::suggestedFileName(Ansi::toUnicode(url)));
    if (path.isEmpty())
        return;
    m_main->setStatusText(1, QStringLiteral("正在保存图片..."));
    m_saver->save(url, path);
}

/*
 * Lets Designer offer several bars through one entry class. BarEntry answers from the Info it was
 * built with, and BarsPlugin, the object Designer loads, hands over the entries made in its
 * constructor.
 */
#pragma once
// Qt Designer's widget box entries for both bars, under "Progress bars".

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <functional>

namespace ctlqt {

class BarEntry : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
  public:
    // What sets one bar apart from another; a further bar needs a new Info, not a new class.
    struct Info {
        QString className, header, description;
        QImage toolbox;
        // Also called with a null parent, by domXml, so it must accept one.
        std::function<QWidget*(QWidget*)> create;
    };
    BarEntry(Info info, QObject* parent);

    QString name() const override { return info_.className; }
    QString group() const override { return QStringLiteral("Progress bars"); }
    QIcon icon() const override;
    QString toolTip() const override { return info_.description; }
    QString whatsThis() const override { return info_.description; }
    // Tells Designer not to let other widgets be dropped inside a bar.
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override { return info_.create(parent); }
    QString includeFile() const override { return info_.header; }
    QString domXml() const override;

  private:
    Info info_;
};

class BarsPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
  public:
    explicit BarsPlugin(QObject* parent = nullptr);
    QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return entries_; }

  private:
    // Does not own the entries: they are QObject children of the plugin.
    QList<QDesignerCustomWidgetInterface*> entries_;
};

}  // namespace ctlqt

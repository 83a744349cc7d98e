/*
 * Describes the bar widgets to Qt Designer: the plugin's constructor makes an entry for each class
 * through infoOf, and Designer then asks the entry for its icon, its starting XML and new widgets.
 */
#include "toolkits/qt/designer/bars_plugin.hpp"

#include <QIcon>
#include <QPixmap>

#include "ombre_widget.hpp"
#include "prg_widget.hpp"

namespace ctlqt {

BarEntry::BarEntry(Info info, QObject* parent) : QObject(parent), info_(std::move(info)) {}

QIcon BarEntry::icon() const {
    return QIcon(QPixmap::fromImage(info_.toolbox));
}

QString BarEntry::domXml() const {
    // A new bar on a form starts at its design size.
    std::unique_ptr<QWidget> sample(info_.create(nullptr));
    const QSize size = sample->sizeHint();
    QString object = info_.className;
    object[0] = object[0].toLower();
    return QStringLiteral(
               "<ui language=\"c++\"><widget class=\"%1\" name=\"%2\">"
               "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>%3</width>"
               "<height>%4</height></rect></property></widget></ui>")
        .arg(info_.className, object)
        .arg(size.width())
        .arg(size.height());
}

namespace {
template <class W>
BarEntry::Info infoOf(const char* className, const char* header) {
    // The lambda captures nothing and hides W, so one BarEntry class serves both widgets.
    return {QString::fromLatin1(className), QString::fromLatin1(header), W::description(),
            W::toolboxImage(), [](QWidget* parent) -> QWidget* { return new W(parent); }};
}
}  // namespace

BarsPlugin::BarsPlugin(QObject* parent) : QObject(parent) {
    // The plugin is each entry's parent and deletes it; the list holds bare pointers.
    entries_.append(
        new BarEntry(infoOf<OmbreWidget>("ctlqt::OmbreWidget", "ombre_widget.hpp"), this));
    entries_.append(new BarEntry(infoOf<PrgWidget>("ctlqt::PrgWidget", "prg_widget.hpp"), this));
}

}  // namespace ctlqt

// The widget draws exactly what formhost renders of the same form, at the screen's density.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <string>

#include "form/form_file.hpp"
#include "form/registered.hpp"
#include "host/color.hpp"
#include "host/dispatch.hpp"
#include "support/formhost_render.hpp"
#include "toolkits/qt/ctl_widget.hpp"

namespace {

// Pixels of `png` that differ from the widget's picture; -1 when the sizes differ.
long differences(const QImage& widget, const QString& png) {
    const QImage a = widget.convertToFormat(QImage::Format_ARGB32);
    const QImage b = QImage(png).convertToFormat(QImage::Format_ARGB32);
    if (a.size() != b.size() || a.isNull()) return -1;
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(QtRender, WidgetMatchesFormhostAtTheScreenDensity) {
    ctlqt::setPaletteColors(false);  // formhost draws with the classic system colours
    // The bars in their modules take the container's table: a theme an earlier widget put in
    // it goes too.
    host::setSystemColors(host::classicSystemColors());
    const double ratio = qApp->devicePixelRatio();
    const int dpi = static_cast<int>(96 * ratio);
    const testing_support::FormhostRender formhost("qt");
    for (const testing_support::RenderCase& c : testing_support::renderCases()) {
        SCOPED_TRACE(std::string(c.progId) + "." + c.member);
        const std::string formFile = formhost.formFile(c), png = formhost.png(c);
        {
            // A bar made and resized in a widget (not to its design size), stored as a form.
            ctlqt::CtlWidget made(form::testing::registeredClasses(), c.progId);
            made.setControlProperty(c.member, c.value);
            made.resize(made.sizeHint() + QSize(37, 3));
            QApplication::processEvents();
            form::saveForm(made.form(), formFile);
        }
        if (!formhost.render(c, dpi)) continue;

        ctlqt::CtlWidget w(
            form::loadForm(formFile, form::testing::registeredClasses(), ctlqt::environmentFor()));
        w.resize(w.sizeHint());
        const QImage shot = w.grab().toImage();
        EXPECT_EQ(shot.size(), QImage(QString::fromStdString(png)).size());
        EXPECT_EQ(differences(shot, QString::fromStdString(png)), 0);
    }
    ctlqt::setPaletteColors(true);
}

}  // namespace

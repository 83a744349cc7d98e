// The Designer plugin loads as Designer loads it and makes both bars with their defaults; a
// form designed with them goes through uic and builds the window it describes.
#include <gtest/gtest.h>

#include <QPluginLoader>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <memory>

#include "ui_main_window.h"

namespace {

TEST(QtDesigner, PluginMakesBothBarsWithTheirDefaults) {
    QPluginLoader loader(QStringLiteral(DESIGNER_PLUGIN));
    // instance() loads the library if needed and returns its root object, or null when loading
    // fails. The reason is then in errorString().
    QObject* root = loader.instance();
    ASSERT_NE(root, nullptr) << loader.errorString().toStdString();
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(root);
    ASSERT_NE(collection, nullptr);
    const QList<QDesignerCustomWidgetInterface*> entries = collection->customWidgets();
    // Fatal on purpose, since the loop below indexes both lists with 0 and 1.
    ASSERT_EQ(entries.size(), 2);
    struct Expect {
        const char* className;
        const char* valueProperty;
        int value;
    };
    // Entries are matched by position, so the plugin has to list the Ombre widget before the Prg
    // widget.
    const Expect expected[] = {{"ctlqt::OmbreWidget", "value", 50},
                               {"ctlqt::PrgWidget", "value", 50}};
    for (int i = 0; i < 2; ++i) {
        QDesignerCustomWidgetInterface* e = entries[i];
        SCOPED_TRACE(e->name().toStdString());
        EXPECT_EQ(e->name(), expected[i].className);
        EXPECT_EQ(e->group(), "Progress bars");
        EXPECT_FALSE(e->icon().isNull());
        EXPECT_FALSE(e->toolTip().isEmpty());
        EXPECT_TRUE(e->domXml().contains("<width>"));
        // Made without a parent, the widget belongs to the caller, and the unique_ptr deletes it
        // at the end of each pass.
        std::unique_ptr<QWidget> w(e->createWidget(nullptr));
        ASSERT_NE(w, nullptr);
        // Reading by name goes through the meta-object. A missing property would give an invalid
        // QVariant, whose toInt() is 0 and not 50.
        EXPECT_EQ(w->property(expected[i].valueProperty).toInt(), expected[i].value);
        EXPECT_EQ(w->property("max").toInt(), 100);
        EXPECT_EQ(w->size(), w->sizeHint());
    }
}

TEST(QtDesigner, AFormThroughUicBuildsItsWindow) {
    QWidget window;
    Ui::MainWindow ui;
    // setupUi makes the bars as children of window, which deletes them. ui only holds pointers to
    // them.
    ui.setupUi(&window);
    EXPECT_EQ(ui.ombre->caption(), "Copying");
    EXPECT_EQ(ui.ombre->beginColor(), QColor(40, 90, 200));
    EXPECT_EQ(ui.prg->progressStyle(), ctlqt::PrgWidget::DynamicStyle);
    EXPECT_EQ(ui.prg->borderStyle(), ctlqt::PrgWidget::DoubleSunken);
}

}  // namespace

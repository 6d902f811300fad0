// Dark mode switched while a screen is open: what is already on screen follows at once, as the
// screens opened after the switch do.
#include "ScreenTestSupport.h"
#include "ScreenWindowTest.h"
#include "app/common/FieldMessage.h"
#include "app/documents/DocumentCard.h"
#include "app/documents/DocumentEditorFrame.h"
#include "app/documents/DocumentListPane.h"
#include "app/documents/PartyBlock.h"
#include "app/documents/PickBox.h"
#include "app/invoices/InvoiceScreen.h"

#include <QFrame>
#include <QImage>
#include <QLineEdit>

#include <algorithm>

namespace qv::test {
namespace {

class ThemeSwitchWidgetTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        ScreenWindowTest::SetUp();
        c_ = ScreenTestSupport::signUp("theme", "9100000099");
        ScreenTestSupport::addInvoice(c_, "SALE", 50000);
    }

    void TearDown() override {
        if (window_ != nullptr && window_->isDarkMode()) window_->handleSettingsAction(QStringLiteral("mode"));
        ScreenWindowTest::TearDown();
    }

    void switchTheme() {
        window()->handleSettingsAction(QStringLiteral("mode"));
        QApplication::processEvents();
    }

    // How light the widget is drawn just inside its right edge, half way down: its background.
    static int background(QWidget* widget) {
        const QImage image = widget->grab().toImage();
        return QColor(image.pixel(image.width() - 6, image.height() / 2)).lightness();
    }

    // How far the lightest and darkest points of the left half of the field's middle row part:
    // the hint written on the field against the field.
    static int hintContrast(QWidget* field) {
        const QImage image = field->grab().toImage();
        int lightest = 0;
        int darkest = 255;
        for (int y = image.height() / 2 - 3; y <= image.height() / 2 + 3; ++y) {
            for (int x = 10; x < image.width() / 2; ++x) {
                const int l = QColor(image.pixel(x, y)).lightness();
                lightest = std::max(lightest, l);
                darkest = std::min(darkest, l);
            }
        }
        return lightest - darkest;
    }

    SignedUpCompany c_;
};

TEST_F(ThemeSwitchWidgetTest, AnOpenListAndAnOpenEditorTakeTheNewThemeAtOnce) {
    window({1366, 768});
    auto* list = open(new InvoiceScreen(c_.company, QStringLiteral("SALE")));
    ASSERT_TRUE(waitUntil([list] { return !list->pane()->loading() && list->pane()->cards().size() == 1; }));
    QWidget* card = list->pane()->cards().front();
    QLineEdit* search = list->pane()->searchField();
    ASSERT_GT(background(card), 200);
    auto* message = new FieldMessage(list);
    message->setText(QStringLiteral("Party is Mandatory"));

    switchTheme();
    EXPECT_LT(background(card), 80) << "the card shown before the switch is dark";
    EXPECT_LT(background(search), 80);
    EXPECT_GT(hintContrast(search), 60) << "the search hint can be read";
    screenshot(window(), QStringLiteral("InvoiceScreen-switchedDark"));
    // A field's message made before the switch turns a red that can be read on the dark.
    message->ensurePolished();
    EXPECT_GT(message->palette().color(QPalette::WindowText).lightness() -
                  list->palette().color(QPalette::Window).lightness(),
              80);

    QTest::mouseClick(list->pane()->addButton(), Qt::LeftButton);
    auto* editor = qobject_cast<DocumentEditorFrame*>(window()->contentScreen());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitUntil([editor] { return editor->saveButton() != nullptr && waitForWorkers(); }));
    QLineEdit* reference = editor->reference();
    ASSERT_FALSE(reference->placeholderText().isEmpty());
    EXPECT_LT(background(reference), 80);
    EXPECT_GT(hintContrast(editor->billing()->partyButton()), 60) << "the empty party cell's hint can be read";

    switchTheme();
    EXPECT_GT(background(reference), 200) << "the editor made in the dark is light again";
    EXPECT_GT(background(editor->billing()->partyButton()), 200);
    EXPECT_GT(hintContrast(reference), 60);
    screenshot(window(), QStringLiteral("AddInvoicePanel-switchedLight"));
}

}  // namespace
}  // namespace qv::test

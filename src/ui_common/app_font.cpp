#include "ui_common/app_font.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QStringList>

namespace m2::ui {

namespace {
// The size of a classic 9-point dialog font on a 96-dpi screen.
constexpr int kDialogFontPixels = 12;

// A platform theme (qt6ct, a desktop's own) sets its font on the application after the
// first turn of the event loop, when the windows are already laid out in dialog units of
// ours; they would draw the theme's font in rectangles made for the dialog font and cut
// their texts. The dialog font is put back at once, before anything is painted.
class DialogFontKeeper final : public QObject {
 public:
  explicit DialogFontKeeper(QApplication& app) : QObject(&app) { app.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ApplicationFontChange && watched == qApp &&
        QApplication::font() != DialogFont())
      // Not from inside the change: Qt is still handing the new font to every widget.
      QMetaObject::invokeMethod(
          this, [] { QApplication::setFont(DialogFont()); }, Qt::QueuedConnection);
    return false;
  }
};
}  // namespace

QFont DialogFont() {
  QFont font;
  font.setFamilies(QStringList{"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "VL Gothic",
                               "TakaoGothic"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(kDialogFontPixels);
  return font;
}

void InstallDialogFont(QApplication& app) {
  app.setFont(DialogFont());
  new DialogFontKeeper(app);
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace m2::ui

/*
 * Builds the main window's confirmation questions on QuestionDialog from a template: title, size
 * in dialog units, text lines, buttons with their ids, and the default id. StartupErrorDialog then
 * puts in its own message and grows to fit wrapped text. ReadConfirmDialog and
 * DefaultsConfirmDialog run their callbacks in onButton before done closes them with the button's
 * id. As a result, exec returns only after the chosen action has finished.
 */
#include "setup_ui/confirm_dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "setup_ui/setup_strings.h"
#include "ui_common/template_layout.h"
#include "ui_common/wrapping_label.h"

namespace m2::setup {

StartupErrorDialog::StartupErrorDialog(const QString& message, QWidget* parent,
                                       const QString& detail)
    : QuestionDialog({"起動時のエラー：確認",
                      215,
                      76,
                      {{"ﾊﾟｿｺﾝ通信ﾎﾟｰﾄの受信待ちﾀｲﾏがﾀｲﾑｱｳﾄしました", {36, 10, 172, 8}, kMessageLine},
                       {"簡単設定ﾕｰﾃｨﾘﾃｨを終了しますか？", {36, 26, 172, 8}, kQuestionLine}},
                      {{"はい(&Y)", kIdOk, {50, 52, 50, 14}}, {"いいえ(&N)", kIdCancel, {115, 52, 50, 14}}},
                      kIdOk},
                     kAppIcon, parent) {
  setObjectName(QStringLiteral("StartupErrorDialog"));
  // The message replaces the template text before FitToText measures it, so the height computed
  // below is the real message's.
  line(kMessageLine)->setText(message);
  FitToText(detail);
}

void StartupErrorDialog::FitToText(const QString& detail) {
  // The template's lines are one line high; the message and the detail (which device, and
  // why: a by-id name, the fix) take the lines they need, and the question and the buttons
  // move down below them. The template's size is the least.
  constexpr int kGap = 4;  // dialog units between the message, the detail and the question
  ui::TemplateLayout layout(this);
  const ui::DialogUnits& units = layout.units();
  QLabel* text = line(kMessageLine);
  // The height wraps the message at the template width but never falls below the template's
  // one-line height.
  text->resize(text->width(), std::max(text->height(), text->heightForWidth(text->width())));
  // geometry().bottom() is the last pixel row inside the label, so the + 1 gives the first free
  // row.
  int bottom = text->geometry().bottom() + 1;
  if (!detail.isEmpty()) {
    // The template rectangle only registers the label under kDetailLine; setGeometry then puts it
    // one gap below the message, at the message's width.
    auto* lines = layout.place(new ui::WrappingLabel(detail), {36, 0, 172, 8}, kDetailLine);
    lines->setGeometry(text->x(), bottom + units.y(kGap), text->width(),
                       lines->heightForWidth(text->width()));
    bottom = lines->geometry().bottom() + 1;
  }
  QLabel* question = line(kQuestionLine);
  // How far the question must drop to keep one gap below the text. Example: the text ends at row
  // 50, the gap comes to 6 pixels and the question sits at 52, so shift = 50 + 6 - 52 = 4.
  const int shift = std::max(0, bottom + units.y(kGap) - question->y());
  // The template already leaves room, so nothing moves and the dialog keeps its template size.
  if (shift == 0) return;
  question->move(question->pos() + QPoint(0, shift));
  for (int id : {kIdOk, kIdCancel}) button(id)->move(button(id)->pos() + QPoint(0, shift));
  // The dialog grows by exactly the distance the question and the buttons moved.
  setFixedSize(size() + QSize(0, shift));
}

ExitConfirmDialog::ExitConfirmDialog(QWidget* parent)
    : QuestionDialog({"ｱﾌﾟﾘｹｰｼｮﾝの終了：確認",
                      187,
                      69,
                      {{"現在の設定内容を保存して終了しますか？", {30, 16, 154, 8}}},
                      {{"はい(&Y)", kIdOk, {12, 46, 50, 14}},
                       {"いいえ(&N)", kNoId, {68, 46, 50, 14}},
                       {"ｷｬﾝｾﾙ", kIdCancel, {124, 46, 50, 14}}},
                      kIdOk},
                     kAppIcon, parent) {
  setObjectName(QStringLiteral("ExitConfirmDialog"));
}

// The template's default id is 0, so none of the three buttons is the default.
ReadConfirmDialog::ReadConfirmDialog(QWidget* parent, std::function<void()> read,
                                     std::function<void()> defaults)
    : QuestionDialog({"ｵﾙﾊﾞﾝﾃM-2KLXから読み込み：確認",
                      214,
                      69,
                      {{"ｵﾙﾊﾞﾝﾃM-2KLXから設定内容を読み込みますか？", {36, 16, 172, 8}}},
                      {{"はい(&Y)", kReadId, {14, 46, 48, 14}},
                       {"いいえ(&N)", kIdCancel, {68, 46, 48, 14}},
                       {"ﾃﾞﾌｫﾙﾄ値を読み込む(&D)", kDefaultsId, {122, 46, 86, 14}}},
                      0},
                     kAppIcon, parent),
      m_read(std::move(read)),
      m_defaults(std::move(defaults)) {
  setObjectName(QStringLiteral("ReadConfirmDialog"));
}

void ReadConfirmDialog::onButton(int id) {
  // Either callback may be empty, in which case the button only closes the dialog.
  if (id == kReadId && m_read) m_read();
  if (id == kDefaultsId && m_defaults) m_defaults();
  // done comes after the callback, so the read or the defaults question has finished before exec
  // returns.
  done(id);
}

void ReadConfirmDialog::keyPressEvent(QKeyEvent* event) {
  // No button is the default: Enter closes the dialog and nothing is read.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // kIdOk is neither kReadId nor kDefaultsId, so the caller can tell Enter from the read and
    // defaults buttons.
    done(kIdOk);
    return;
  }
  // All other keys, Escape included, keep the base dialog's handling.
  QuestionDialog::keyPressEvent(event);
}

DefaultsConfirmDialog::DefaultsConfirmDialog(QWidget* parent, std::function<void()> resetAndRead)
    : QuestionDialog({"ﾃﾞﾌｫﾙﾄ値を読み込む：確認",
                      201,
                      75,
                      {{"ｵﾙﾊﾞﾝﾃM-2KLXの設定内容を初期化し、", {36, 12, 160, 8}},
                       {"その内容を読み込みます。実行しますか？", {36, 24, 160, 8}}},
                      {{"はい(&Y)", kIdOk, {45, 52, 50, 14}}, {"いいえ(&N)", kIdCancel, {106, 52, 50, 14}}},
                      kIdOk},
                     kAppIcon, parent),
      m_resetAndRead(std::move(resetAndRead)) {
  setObjectName(QStringLiteral("DefaultsConfirmDialog"));
}

void DefaultsConfirmDialog::onButton(int id) {
  // Only "はい(&Y)" runs the reset-and-read; "いいえ(&N)" just closes the dialog with kIdCancel.
  if (id == kIdOk && m_resetAndRead) m_resetAndRead();
  done(id);
}

}  // namespace m2::setup

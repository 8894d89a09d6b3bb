/*
 * Joins the help text under the editor's title from literal pieces, with CRLF line breaks between
 * its three paragraphs.
 */
#include "snack/snack_editor_texts.h"

namespace korobo::snack {

QString editorHelpText() {
  const QString lineBreak = QStringLiteral("\r\n");
  // Adjacent literals inside one QStringLiteral form one string; + only joins the pieces, without
  // adding breaks.
  return QStringLiteral("　なくなってしまったおやつを２０個まで増やすことができます。") +
         lineBreak +
         QStringLiteral(
             "賞味期限を変えることもできます。　ただ、おやつの種類が勝手に変わってしまう"
             "場合があって、ペットが食べなくなったり") +
         QStringLiteral("することがあります。　また、食べるときの音も変わることがあります。") +
         lineBreak +
         QStringLiteral(
             "　Mimittoがインストールされているドライブを選んでからおやつが入っているフォ"
             "ルダを選択し、右側のファイルリストから変更したいおやつをクリックして、個数"
             "や期限を変更したら、\"おやつを") +
         QStringLiteral(
             "増やす！\"を押してください。　終了を押すまで、続けていくつものおやつを増やせ"
             "ます。　終了を押すと、自動的にMimitoを再起動します。");
}

}  // namespace korobo::snack

// The macro interpreter's fixed warning texts (each ends in "continue?"; the
// box offers Yes and No).
#pragma once
#include <QString>

namespace basJWMacro::macrotext {

// Follows the command word as written: "<word> は未定義の...".
inline const QString kUndefinedSuffix = QString::fromUtf8(" は未定義のコマンドです。続行しますか？");
inline const QString kBadAssignString = QString::fromUtf8("代入文字列の指定にエラーがあります。続行しますか？");
inline const QString kBadString = QString::fromUtf8("文字列の指定にエラーがあります。続行しますか？");
inline const QString kCaseTooMany = QString::fromUtf8("CASE文の引数が多すぎます。続行しますか？");
inline const QString kSendTooMany = QString::fromUtf8("SEND文の引数が多すぎます。続行しますか？");
inline const QString kLabelsShort = QString::fromUtf8("ラベルが不足です。続行しますか？");
inline const QString kBadLabelName = QString::fromUtf8("ラベル名が不正です。続行しますか？");
inline const QString kBadIf = QString::fromUtf8("IF文が不正です。続行しますか？");
inline const QString kBadFrameString = QString::fromUtf8("指定文字列が不正です。続行しますか？");
inline const QString kCannotUpload = QString::fromUtf8("uploadできません。続行しますか？");
inline const QString kCannotFopen = QString::fromUtf8("foepnできません。続行しますか？");
inline const QString kTooManyVars = QString::fromUtf8("これ以上変数を登録できません。続行しますか？");
inline const QString kBadVarName = QString::fromUtf8("変数名が不正です。続行しますか？");
inline const QString kBadVar = QString::fromUtf8("変数が不正です。続行しますか？");
inline const QString kVarNotFound = QString::fromUtf8("変数名が見つかりません。続行しますか？");

} // namespace basJWMacro::macrotext

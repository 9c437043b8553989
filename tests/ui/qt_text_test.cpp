// The run's bytes as Qt text and back: UTF-8 for every valid sequence, the bytes of anything
// else kept, so that a text only shown and passed on is never changed.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>

#include "qt/QtText.h"

namespace {

TEST(QtText, Utf8IsReadAsUtf8AndEveryOtherByteComesBackUnchanged) {
  struct Case {
    std::string bytes;
    QString shown;  // as a window shows it to be read
  };
  const Case cases[] = {
      {"plain", QStringLiteral("plain")},
      {"Pr\xc3\xbc" "fung", QStringLiteral(u"Prüfung")},
      {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", QStringLiteral(u"日本語")},
      {"Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 x", QStringLiteral(u"Grüße – x")},
      {"\xf0\x9f\x98\x80", QStringLiteral(u"😀")},  // beyond the 16-bit range
      {"caf\xe9", QStringLiteral(u"café")},          // Latin-1: not UTF-8
      {"\xc3", QStringLiteral(u"Ã")},                // a cut sequence
      {"\xc0\xaf", QStringLiteral(u"À¯")},           // an overlong "/"
      {"\xed\xa0\x80", QStringLiteral(u"í\u00a0\u0080")},  // an encoded surrogate
      {std::string("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FromQt(ToQt(c.bytes)), c.bytes);
    EXPECT_EQ(ShownText(c.bytes), c.shown);
    EXPECT_EQ(PathBytes(QtPath(c.bytes)), c.bytes);
  }
  // Every byte value, alone and after a valid sequence.
  for (int b = 0; b < 256; ++b) {
    const std::string bytes = std::string("\xc3\xa4") + static_cast<char>(b);
    EXPECT_EQ(FromQt(ToQt(bytes)), bytes) << b;
  }
}

TEST(QtText, TextTypedIntoAFieldIsUtf8) {
  QLineEdit field;
  field.setText(QStringLiteral(u"Grüße – 日本語"));
  EXPECT_EQ(FromQt(field.text()),
            "Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
  // A name that is not UTF-8, shown in a field and not edited, keeps its bytes.
  field.setText(ToQt("/srv/caf\xe9"));
  EXPECT_EQ(FromQt(field.text()), "/srv/caf\xe9");
}

}  // namespace

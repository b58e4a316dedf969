// Number conversion and formatting (FormatFloat, FloatToStrF, StrToFloat, Format ...).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"

namespace {
// A non-negative decimal: 0.d1d2d3... x 10^exp; digits without leading or
// trailing zeros, empty for zero.
struct Decimal {
  // The point stands before the first digit: 123.45 is "12345" with exp 3, 1200 is "12" with exp
  // 4, and 0.00123 is "123" with exp -2.
  std::string digits;
  int exp = 0;
  bool IsZero() const { return digits.empty(); }
};

// Dropping zeros at the end leaves the value as it is, because exp counts from the front. A value
// with no digits left gets exp 0, so zero has a single form.
void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exp = 0;
}

// The magnitude at 15 significant digits (exact integer digits from 1e15 on,
// where the double holds no fraction worth showing).
Decimal ToDecimal(double v) {
  Decimal d;
  v = std::fabs(v);
  // Infinity and NaN come back as zero here, so callers must test std::isfinite first, as
  // FloatToStrF, FormatFloat and rtl::RoundTo do.
  if (v == 0 || !std::isfinite(v)) return d;
  // The largest double has 309 integer digits in "%.0f", so 400 characters are enough.
  char buf[400];
  if (v >= 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
    d.digits = buf;
    d.exp = static_cast<int>(d.digits.size());
  } else {
    // One digit, a point and 14 more digits make 15 significant ones. This hides binary noise: 0.1
    // + 0.2 prints as 3.00000000000000e-01 and becomes "3" with exp 0.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    std::string s(buf);
    size_t e = s.find('e');
    // Joins the digit before the point with those after it, skipping the point by its position.
    // For 123.45 the text is 1.23450000000000e+02, which gives the digits 12345 followed by zeros.
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    // One is added because the point moves from behind the first digit to in front of it: e+02
    // becomes exp 3.
    d.exp = std::stoi(s.substr(e + 1)) + 1;
  }
  StripTrailingZeros(d);
  size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) return Decimal{};
  d.digits.erase(0, lead);
  d.exp -= static_cast<int>(lead);
  return d;
}

// Keeps `keep` leading digits, rounding half away from zero.
void RoundDigits(Decimal& d, int keep) {
  if (d.IsZero() || keep >= static_cast<int>(d.digits.size())) return;
  // A negative count means the value lies below a tenth of the last kept place, so it can't round
  // up: 0.004 to one decimal has exp -2, keep -1, and becomes zero. A count of 0 goes on, since
  // 0.05 to one decimal must still become 0.1.
  if (keep < 0) {
    d = Decimal{};
    return;
  }
  // The half is judged on decimal digits and not on the binary value, so 1.005 to two decimals
  // gives 1.01 although the double lies slightly below 1.005.
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    // Carries through the nines: 9.99 at two digits is cut to "99", turns into "00", gets a 1 in
    // front and exp 2, and is stripped to "1", which is 10.
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.exp += 1;
    } else {
      d.digits[static_cast<size_t>(i)]++;
    }
  }
  StripTrailingZeros(d);
}

void RoundDecimals(Decimal& d, int decimals) { RoundDigits(d, d.exp + decimals); }

// Gives an empty text for values below 1; callers that want a "0" there add it themselves. Zeros
// that were stripped from the digits are put back, so "12" with exp 4 gives "1200".
std::string IntPart(const Decimal& d) {
  if (d.IsZero() || d.exp <= 0) return {};
  std::string s = d.digits.substr(0, static_cast<size_t>(std::min<int>(d.exp, static_cast<int>(d.digits.size()))));
  s.append(static_cast<size_t>(std::max(0, d.exp - static_cast<int>(d.digits.size()))), '0');
  return s;
}

// The digits after the point, without zeros at the end. A negative exp stands for zeros right
// after the point: 0.00123 has exp -2 and gives "00123".
std::string FracPart(const Decimal& d) {
  if (d.IsZero()) return {};
  std::string s;
  if (d.exp < 0) s.append(static_cast<size_t>(-d.exp), '0');
  if (static_cast<int>(d.digits.size()) > d.exp) s += d.digits.substr(static_cast<size_t>(std::max(0, d.exp)));
  return s;
}

// r is the number of digits still to come, so a separator goes in wherever a multiple of three
// remains: 1234567 gives 1,234,567. A separator of 0 turns grouping off.
std::string Group(const std::string& digits, char sep) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out += digits[static_cast<size_t>(i)];
    int r = n - 1 - i;
    if (r > 0 && r % 3 == 0 && sep) out += sep;
  }
  return out;
}

std::string NonFinite(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// minDigits only pads; a longer exponent is written in full. A minus is written whatever plus
// says: 5 with three digits and plus gives "+005", and -5 gives "-005".
std::string ExponentText(int e, int minDigits, bool plus) {
  std::string s = std::to_string(std::abs(e));
  while (static_cast<int>(s.size()) < minDigits) s.insert(s.begin(), '0');
  if (e < 0) return "-" + s;
  return plus ? "+" + s : s;
}

// Scientific text of d at `precision` significant digits, d.ddd with trailing
// zeros kept when keepZeros ("1,2340E+003" for ffExponent).
std::string ScientificText(Decimal d, int precision, int expDigits, bool plus, bool keepZeros,
                           const TFormatSettings& fs) {
  // d is a copy, so the caller's digits stay unrounded. The exponent must be taken after this
  // step, because rounding can carry: 9.99 at two digits becomes 1E1.
  RoundDigits(d, precision);
  std::string digits = d.IsZero() ? "0" : d.digits;
  int e = d.IsZero() ? 0 : d.exp - 1;
  if (keepZeros) digits.append(static_cast<size_t>(std::max(0, precision - static_cast<int>(digits.size()))), '0');
  std::string out(1, digits[0]);
  if (digits.size() > 1) {
    out += fs.DecimalSeparator;
    out += digits.substr(1);
  }
  out += 'E';
  out += ExponentText(e, expDigits, plus);
  return out;
}

// ToDecimal gives 15 significant digits below 1e15, so a higher precision would have nothing more
// to show.
int ClampPrecision(int p) { return p < 1 ? 1 : (p > 15 ? 15 : p); }

// amount comes without a sign; the sign or the brackets are placed here by the format number. The
// default branches serve positive format 2 and negative format 9, and also take numbers outside
// the known ranges.
std::string CurrencyText(std::string amount, bool neg, const TFormatSettings& fs) {
  const std::string& c = fs.CurrencyString;
  if (!neg) {
    switch (fs.CurrencyFormat) {
      case 0: return c + amount;
      case 1: return amount + c;
      case 3: return amount + " " + c;
      default: return c + " " + amount;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0: return "(" + c + amount + ")";
    case 1: return "-" + c + amount;
    case 2: return c + "-" + amount;
    case 3: return c + amount + "-";
    case 4: return "(" + amount + c + ")";
    case 5: return "-" + amount + c;
    case 6: return amount + "-" + c;
    case 7: return amount + c + "-";
    case 8: return "-" + amount + " " + c;
    case 10: return amount + " " + c + "-";
    case 11: return c + " " + amount + "-";
    case 12: return c + " -" + amount;
    case 13: return amount + "- " + c;
    case 14: return "(" + c + " " + amount + ")";
    case 15: return "(" + amount + " " + c + ")";
    default: return "-" + c + " " + amount;
  }
}
}  // namespace

// ---- integers -----------------------------------------------------------------

std::string IntToStr(int64_t value) { return std::to_string(value); }
std::string UIntToStr(uint64_t value) { return std::to_string(value); }

// Accepts blanks and tabs in front, one sign, then decimal digits or hex digits after "$" or "0x".
// Anything after the digits, even a blank, makes it fail. value is written only on success.
bool TryStrToInt64(std::string_view s, int64_t& value) {
  size_t p = 0;
  while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  bool neg = false;
  // The sign stands before the hex prefix, so "-$10" is -16.
  if (p < s.size() && (s[p] == '-' || s[p] == '+')) neg = s[p++] == '-';
  int base = 10;
  if (p < s.size() && s[p] == '$') {
    base = 16;
    ++p;
  } else if (p + 1 < s.size() && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X')) {
    base = 16;
    p += 2;
  }
  // Refuses an empty text as well as a sign or a prefix with no digit behind it.
  if (p >= s.size()) return false;
  uint64_t v = 0;
  // A negative number may reach 2^63, one more than a positive decimal. Hex without a minus may
  // fill all 64 bits, so "$FFFFFFFFFFFFFFFF" is accepted and gives -1.
  const uint64_t limit = neg ? uint64_t(1) << 63 : (base == 16 ? UINT64_MAX : uint64_t(INT64_MAX));
  for (; p < s.size(); ++p) {
    char c = s[p];
    int dgt;
    if (c >= '0' && c <= '9') dgt = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') dgt = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') dgt = c - 'A' + 10;
    else return false;
    // Tests before multiplying, so v can't wrap. With v at 922337203685477580 a next digit 8 is
    // refused for a positive number, whose bound is ...579, and accepted for a negative one, whose
    // bound is ...580.
    if (v > (limit - static_cast<uint64_t>(dgt)) / static_cast<uint64_t>(base)) return false;
    v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(dgt);
  }
  // Negating while still unsigned lets the magnitude 2^63 become the lowest int64_t without signed
  // overflow.
  value = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

bool TryStrToInt(std::string_view s, int& value) {
  int64_t v;
  if (!TryStrToInt64(s, v)) return false;
  // Hex texts may give the 32-bit pattern ("$FFFFFFFF" = -1), as on the platform.
  if (v > INT32_MAX && v <= static_cast<int64_t>(UINT32_MAX) && (s.find('$') != std::string_view::npos ||
                                                                 s.find('x') != std::string_view::npos ||
                                                                 s.find('X') != std::string_view::npos))
    v = static_cast<int32_t>(static_cast<uint32_t>(v));
  // Decimal "4294967295" ends here as a failure, since only hex texts are folded to 32 bits above.
  // "-$FFFFFFFF" fails too, because its value is already negative and is not folded.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}
// Whatever TryStrToInt refuses gives def: an empty text, trailing characters or a number outside
// 32 bits.
int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}
int64_t StrToInt64(std::string_view s) {
  int64_t v;
  if (!TryStrToInt64(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}
int64_t StrToInt64Def(std::string_view s, int64_t def) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

// The two words are tried first, then any number in the notation of the global FormatSettings,
// where non-zero is true. So the "-1" and "0" of BoolToStr read back correctly. An empty text
// fails.
bool TryStrToBool(std::string_view s, bool& value) {
  std::string t = Trim(s);
  if (SameText(t, "True")) {
    value = true;
    return true;
  }
  if (SameText(t, "False")) {
    value = false;
    return true;
  }
  double d;
  if (TryStrToFloat(t, d)) {
    value = d != 0;
    return true;
  }
  return false;
}
bool StrToBool(std::string_view s) {
  bool b;
  if (!TryStrToBool(s, b)) throw EConvertError("'" + std::string(s) + "' is not a valid boolean value");
  return b;
}
bool StrToBoolDef(std::string_view s, bool def) {
  bool b;
  return TryStrToBool(s, b) ? b : def;
}
std::string BoolToStr(bool b, bool useBoolStrs) {
  if (useBoolStrs) return b ? "True" : "False";
  return b ? "-1" : "0";
}

// ---- floats -------------------------------------------------------------------

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return NonFinite(value);
  precision = ClampPrecision(precision);
  // digits means decimals for the fixed, number and currency formats, but the least number of
  // exponent digits for the general and exponent formats, which cap it at 4.
  digits = digits < 0 ? 0 : (digits > 18 ? 18 : digits);
  // signbit is also set for -0.0; the zero tests further down take the sign away again.
  bool neg = std::signbit(value);
  Decimal d = ToDecimal(value);
  std::string body;
  switch (format) {
    case ffGeneral: {
      RoundDigits(d, precision);
      if (d.IsZero()) return "0";
      // The limits are tested after rounding. 0.00001 has exp -4 and stays plain, while 0.000001
      // has exp -5 and becomes 1E-6. At precision 5, 123456 has six integer digits and becomes
      // 1.2346E5 (with a point as separator).
      if (d.exp > precision || d.exp < -4) {
        body = ScientificText(d, precision, digits > 4 ? 4 : digits, false, false, fs);
      } else {
        body = IntPart(d);
        if (body.empty()) body = "0";
        std::string f = FracPart(d);
        if (!f.empty()) body += fs.DecimalSeparator + f;
      }
      break;
    }
    case ffExponent:
      body = ScientificText(d, precision, digits > 4 ? 4 : digits, true, true, fs);
      if (d.IsZero()) neg = false;
      break;
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      RoundDigits(d, precision);
      // Integer digits beyond the precision would be shown as made-up zeros, so fixed and number
      // switch to scientific text: 1234567 at precision 5 gives 1.2346E+006. Currency keeps its
      // plain form.
      if (format != ffCurrency && d.exp > precision) {
        body = ScientificText(d, precision, 3, true, true, fs);
        break;
      }
      RoundDecimals(d, digits);
      std::string ip = IntPart(d);
      if (ip.empty()) ip = "0";
      if (format != ffFixed) ip = Group(ip, fs.ThousandSeparator);
      std::string fp = FracPart(d);
      // After RoundDecimals the fraction has at most this many digits, so the resize only adds
      // zeros and cuts nothing.
      fp.resize(static_cast<size_t>(digits), '0');
      body = ip;
      if (digits > 0) body += fs.DecimalSeparator + fp;
      // Has to come before CurrencyText, which would otherwise put a minus or brackets around an
      // amount that rounded to zero: -0.001 at two decimals is shown as 0.00.
      if (d.IsZero()) neg = false;
      // Returns directly because CurrencyText has already placed the sign; the common end would
      // add a second one.
      if (format == ffCurrency) return CurrencyText(body, neg, fs);
      break;
    }
  }
  if (d.IsZero()) neg = false;
  return neg ? "-" + body : body;
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}
std::string FloatToStr(double value, const TFormatSettings& fs) {
  // Whole numbers (keys, counts) are most of what is written: their 15 digits
  // need no formatting.
  if (value != 0 && value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  // Takes zero, fractions, non-finite values and everything from 1e15 on. 1e15 has 16 integer
  // digits, more than the precision of 15, so it gives "1E15".
  return FloatToStrF(value, ffGeneral, 15, 0, fs);
}
std::string FloatToStr(double value) { return FloatToStr(value, FormatSettings); }

namespace {
struct MaskToken {
  enum Kind { kZero, kHash, kPoint, kLiteral, kExponent } kind;
  std::string text;  // literal text, or "E"/"e" for the exponent
  bool expPlus = false;
  int expDigits = 0;
};

// The counts come from the placeholders on each side of the point. intCount - firstZero is the
// least number of integer digits and lastZero + 1 the least number of decimals; -1 means no "0" on
// that side. "#,##0.0#" has intCount 4, firstZero 3, decCount 2 and lastZero 0, so it shows at
// least one digit on each side.
struct MaskSection {
  std::vector<MaskToken> tokens;
  int intCount = 0, firstZero = -1, decCount = 0, lastZero = -1;
  bool grouping = false, scientific = false, hasPoint = false;
};

// Cuts the mask into at most three sections, for positive, negative and zero values. The result
// has at least one element, and its views point into mask, which must outlive them.
std::vector<std::string_view> SplitSections(std::string_view mask) {
  std::vector<std::string_view> out;
  size_t b = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '"' || c == '\'') {
      size_t e = mask.find(c, i + 1);
      // Jumps to the closing quote so that a ";" inside quotes doesn't split. An unclosed quote
      // runs to the end of the mask.
      i = e == std::string_view::npos ? mask.size() - 1 : e;
    } else if (c == ';' && out.size() < 2) {
      out.push_back(mask.substr(b, i - b));
      b = i + 1;
    }
  }
  out.push_back(mask.substr(b));
  return out;
}

MaskSection ScanSection(std::string_view s) {
  MaskSection m;
  // Joins neighbouring literal characters into one token.
  auto literal = [&](std::string_view t) {
    if (!m.tokens.empty() && m.tokens.back().kind == MaskToken::kLiteral) m.tokens.back().text.append(t);
    else m.tokens.push_back({MaskToken::kLiteral, std::string(t)});
  };
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      size_t e = s.find(c, i + 1);
      if (e == std::string_view::npos) e = s.size();
      literal(s.substr(i + 1, e - i - 1));
      i = e;
    } else if ((c == '0' || c == '#') && !m.scientific) {
      if (!m.hasPoint) {
        if (c == '0' && m.firstZero < 0) m.firstZero = m.intCount;
        ++m.intCount;
      } else {
        if (c == '0') m.lastZero = m.decCount;
        ++m.decCount;
      }
      m.tokens.push_back({c == '0' ? MaskToken::kZero : MaskToken::kHash, {}});
    } else if (c == '.' && !m.scientific) {
      // Only the first point counts; later ones are dropped from the output.
      if (!m.hasPoint) {
        m.hasPoint = true;
        m.tokens.push_back({MaskToken::kPoint, {}});
      }
    } else if (c == ',' && !m.scientific) {
      // A comma anywhere before the point switches on grouping for the whole integer part and is
      // not printed where it stands.
      if (!m.hasPoint) m.grouping = true;
    } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') &&
               !m.scientific) {
      MaskToken t{MaskToken::kExponent, std::string(1, c)};
      t.expPlus = s[i + 1] == '+';
      i += 2;
      // The zeros after the sign give the least number of exponent digits, at most four. A further
      // zero is printed as literal text, because placeholders end once scientific is set.
      while (i < s.size() && s[i] == '0' && t.expDigits < 4) {
        ++t.expDigits;
        ++i;
      }
      // Steps back to the last character used, since the loop adds one itself.
      --i;
      m.scientific = true;
      m.tokens.push_back(t);
    } else {
      literal(s.substr(i, 1));
    }
  }
  return m;
}

// Puts the prepared digits in the places of the mask. The caller has already padded with the zeros
// that "0" placeholders demand, so "0" and "#" are treated alike here and a place without a digit
// prints nothing.
std::string Emit(const MaskSection& m, const std::string& intDigits, const std::string& decDigits, const std::string* expText,
                 const TFormatSettings& fs) {
  std::string out;
  int n = static_cast<int>(intDigits.size());
  char sep = m.grouping ? fs.ThousandSeparator : 0;
  // r counts the digits to the right of the one written, so the group separator falls correctly
  // however many digits the first placeholder takes.
  auto digit = [&](int r) {
    out += intDigits[static_cast<size_t>(n - 1 - r)];
    if (sep && r > 0 && r % 3 == 0) out += sep;
  };
  int p = 0, j = 0;
  for (const MaskToken& t : m.tokens) {
    switch (t.kind) {
      case MaskToken::kLiteral: out += t.text; break;
      case MaskToken::kZero:
      case MaskToken::kHash:
        if (p < m.intCount) {
          // The first placeholder takes every digit beyond the mask's own.
          int r = m.intCount - 1 - p;
          if (p == 0) {
            // With the mask "00-00" and 12345 there are five digits for four places: the first
            // place writes 1 and 2, the others 3, 4 and 5, giving 123-45.
            for (int k = n - 1; k >= r; --k) digit(k);
          } else if (r < n) {
            digit(r);
          }
          ++p;
        } else {
          if (j < static_cast<int>(decDigits.size())) out += decDigits[static_cast<size_t>(j)];
          ++j;
        }
        break;
      case MaskToken::kPoint:
        // No integer placeholders (".00"): the integer digits stand before the point.
        if (m.intCount == 0)
          for (int k = n - 1; k >= 0; --k) digit(k);
        // Without decimals the separator goes as well: "0.##" shows 5 as "5".
        if (!decDigits.empty()) out += fs.DecimalSeparator;
        break;
      case MaskToken::kExponent:
        if (expText) out += t.text + *expText;
        break;
    }
  }
  return out;
}

std::string FormatSectionValue(const MaskSection& m, Decimal d, bool& isZero, const TFormatSettings& fs) {
  if (m.scientific) {
    int intCount = m.intCount > 0 ? m.intCount : 1;
    // The mask fixes how many digits stand before the point, and the exponent is what remains.
    // "0.00E+00" with 12345 keeps three digits, takes 5 - 1 and gives 1.23E+04; "00.0E+0" gives
    // 12.3E+3.
    RoundDigits(d, intCount + m.decCount);
    isZero = d.IsZero();
    int e = isZero ? 0 : d.exp - intCount;
    std::string all = d.digits;
    all.resize(static_cast<size_t>(intCount + m.decCount), '0');
    std::string ip = all.substr(0, static_cast<size_t>(intCount));
    std::string fp = all.substr(static_cast<size_t>(intCount));
    int minDec = m.lastZero + 1;
    while (static_cast<int>(fp.size()) > minDec && fp.back() == '0') fp.pop_back();
    // The digits of a non-zero value start with a non-zero one, so zeros are found in front only
    // when the value is zero. They are replaced by just as many as the mask demands.
    size_t lead = ip.find_first_not_of('0');
    int minInt = m.firstZero < 0 ? 0 : m.intCount - m.firstZero;
    ip = lead == std::string::npos ? std::string() : ip.substr(lead);
    while (static_cast<int>(ip.size()) < minInt) ip.insert(ip.begin(), '0');
    std::string expText;
    for (const MaskToken& t : m.tokens)
      if (t.kind == MaskToken::kExponent) expText = ExponentText(e, t.expDigits, t.expPlus);
    return Emit(m, ip, fp, &expText, fs);
  }
  // isZero tells the caller that the value vanished at the mask's decimals, which may call for
  // another section.
  RoundDecimals(d, m.decCount);
  isZero = d.IsZero();
  std::string ip = IntPart(d);
  // "000" shows 7 as "007". With no "0" before the point there is no padding, so "#.##" shows 0.5
  // as ".5".
  int minInt = m.firstZero < 0 ? 0 : m.intCount - m.firstZero;
  while (static_cast<int>(ip.size()) < minInt) ip.insert(ip.begin(), '0');
  std::string fp = FracPart(d);
  int minDec = m.lastZero + 1;
  if (static_cast<int>(fp.size()) < minDec) fp.append(static_cast<size_t>(minDec - static_cast<int>(fp.size())), '0');
  return Emit(m, ip, fp, nullptr, fs);
}
}  // namespace

std::string FormatFloat(std::string_view mask, double value, const TFormatSettings& fs) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (mask.empty()) return FloatToStr(value, fs);
  // "0" of a whole number (a key in a statement's list) is its digits.
  if (mask == "0" && value != 0 && value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  std::vector<std::string_view> sections = SplitSections(mask);
  Decimal d = ToDecimal(value);
  bool neg = value < 0;
  // A negative section must bring its own sign or brackets, as "0.00;(0.00)" shows -1.5 as
  // "(1.50)". If that section is absent or empty, the first one is used and minus asks for a sign
  // in front.
  auto sectionFor = [&](int which, bool& minus) -> std::string_view {
    minus = false;
    if (which == 1 && sections.size() >= 2 && !sections[1].empty()) return sections[1];
    if (which == 2 && sections.size() >= 3 && !sections[2].empty()) return sections[2];
    minus = which == 1;
    return sections[0];
  };
  bool minus;
  int which = d.IsZero() ? 2 : (neg ? 1 : 0);
  std::string_view sec = sectionFor(which, minus);
  MaskSection m = ScanSection(sec);
  bool isZero;
  std::string out = FormatSectionValue(m, d, isZero, fs);
  // The section was chosen before rounding, so a value that rounds away has to be formatted again
  // with the zero section: 0.001 under "0.00;;nil" gives "nil", and -0.001 under "0.00" gives
  // "0.00".
  if (isZero && which != 2) {
    // Rounds to zero: shown as zero, never with a sign.
    sec = sectionFor(2, minus);
    out = FormatSectionValue(ScanSection(sec), Decimal{}, isZero, fs);
    minus = false;
  }
  return minus ? "-" + out : out;
}

std::string FormatFloat(std::string_view mask, double value) { return FormatFloat(mask, value, FormatSettings); }

// Rounds the decimal digits instead of scaling the double, half away from zero: 1.005 to two
// decimals is "101" with exp 1, read back from "0.101e1" as 1.01. A result of zero is plain 0.0,
// without a sign. Non-finite values pass through.
double rtl::RoundTo(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  Decimal d = ToDecimal(value);
  RoundDecimals(d, decimals);
  if (d.IsZero()) return 0.0;
  std::string s = "0." + d.digits + "e" + std::to_string(d.exp);
  double r = 0;
  // from_chars reads a point whatever the locale, which matches the text built above.
  std::from_chars(s.data(), s.data() + s.size(), r);
  return value < 0 ? -r : r;
}

// Rounds to four decimals first and then again by the mask, so 0.12345 under "0.000" goes through
// 0.1235 to 0.124, where FormatFloat alone gives 0.123.
std::string FormatCurr(std::string_view mask, double value, const TFormatSettings& fs) {
  return FormatFloat(mask, rtl::RoundTo(value, 4), fs);
}
std::string FormatCurr(std::string_view mask, double value) { return FormatCurr(mask, value, FormatSettings); }
std::string CurrToStr(double value, const TFormatSettings& fs) { return FloatToStr(rtl::RoundTo(value, 4), fs); }
std::string CurrToStr(double value) { return CurrToStr(value, FormatSettings); }

// Checks the text by hand and rebuilds it in t with a point, the form from_chars reads. Spaces at
// both ends are allowed; group separators are not. value is written only on success.
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  std::string t;
  size_t p = b;
  if (p < e && (s[p] == '+' || s[p] == '-')) {
    // from_chars takes no leading plus, so only a minus is copied.
    if (s[p] == '-') t += '-';
    ++p;
  }
  int mantDigits = 0;
  while (p < e && s[p] >= '0' && s[p] <= '9') {
    t += s[p++];
    ++mantDigits;
  }
  if (p < e && s[p] == fs.DecimalSeparator) {
    t += '.';
    ++p;
    while (p < e && s[p] >= '0' && s[p] <= '9') {
      t += s[p++];
      ++mantDigits;
    }
  }
  // Digits on either side of the separator will do, so with a point as separator "5." and ".5"
  // pass, while "." alone and an empty text fail.
  if (mantDigits == 0) return false;
  if (p < e && (s[p] == 'e' || s[p] == 'E')) {
    t += 'e';
    ++p;
    if (p < e && (s[p] == '+' || s[p] == '-')) t += s[p++];
    int expDigits = 0;
    while (p < e && s[p] >= '0' && s[p] <= '9') {
      t += s[p++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  // Anything left over fails, such as "1.5" when the separator is a comma.
  if (p != e) return false;
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // A well-formed number outside the range of a double, such as 1e999, is refused too.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool TryStrToFloat(std::string_view s, double& value) { return TryStrToFloat(s, value, FormatSettings); }
double StrToFloat(std::string_view s, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(s, v, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}
double StrToFloat(std::string_view s) { return StrToFloat(s, FormatSettings); }
double StrToFloatDef(std::string_view s, double def, const TFormatSettings& fs) {
  double v;
  return TryStrToFloat(s, v, fs) ? v : def;
}
double StrToFloatDef(std::string_view s, double def) { return StrToFloatDef(s, def, FormatSettings); }
double StrToCurr(std::string_view s, const TFormatSettings& fs) { return rtl::RoundTo(StrToFloat(s, fs), 4); }
double StrToCurr(std::string_view s) { return StrToCurr(s, FormatSettings); }
// Only a converted value is rounded to four decimals; def is returned as given.
double StrToCurrDef(std::string_view s, double def, const TFormatSettings& fs) {
  double v;
  return TryStrToFloat(s, v, fs) ? rtl::RoundTo(v, 4) : def;
}
double StrToCurrDef(std::string_view s, double def) { return StrToCurrDef(s, def, FormatSettings); }

// ---- Format ---------------------------------------------------------------------

FormatArg::FormatArg(const Variant& v) : kind_(kString) {
  // Null and empty variants keep the kind kString, so %s accepts them and the numeric types raise
  // EConvertError.
  if (v.IsNull() || v.IsEmpty()) return;
  // Unsigned 64-bit values get their own kind below, so those above the int64_t maximum print
  // without a minus sign.
  if (v.IsOrdinal() && v.VarType() != varUInt64) {
    kind_ = kInt;
    i_ = v.AsInt64();
  } else if (v.VarType() == varUInt64) {
    kind_ = kUInt;
    u_ = static_cast<uint64_t>(v.AsInt64());
  } else if (v.IsFloat() || v.VarType() == varDate) {
    // A date travels as its number: %f and %g accept it, %s refuses it.
    kind_ = kFloat;
    d_ = v.AsFloat();
  } else {
    s_ = v.AsString();
  }
}

namespace {
// Being noreturn, it can end branches that must otherwise give a value, as in asFloat within
// Format.
[[noreturn]] void BadFormat(std::string_view fmt) {
  throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}
}  // namespace

std::string Format(std::string_view fmt, const std::vector<FormatArg>& args, const TFormatSettings& fs) {
  std::string out;
  size_t next = 0;
  size_t i = 0;
  // Arguments are taken in order, those for "*" before the value: "%*.*f" takes the width, the
  // precision and then the number.
  auto takeArg = [&]() -> const FormatArg& {
    if (next >= args.size()) throw EConvertError("No argument for format '" + std::string(fmt) + "'");
    return args[next++];
  };
  auto number = [&](int& v) -> bool {
    if (i < fmt.size() && fmt[i] == '*') {
      ++i;
      const FormatArg& a = takeArg();
      if (a.kind() != FormatArg::kInt) BadFormat(fmt);
      v = static_cast<int>(a.i());
      return true;
    }
    bool any = false;
    // Set to 0 even when no digit follows, so "%.f" means no decimals, while "%f" leaves prec at
    // -1 and gets the default.
    v = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
      v = v * 10 + (fmt[i++] - '0');
      any = true;
    }
    return any;
  };
  while (i < fmt.size()) {
    char c = fmt[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    ++i;
    if (i < fmt.size() && fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // [index:]
    size_t save = i;
    int idx = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') idx = idx * 10 + (fmt[i++] - '0');
    // Digits after "%" may be an index or a width, and only the colon tells which; without it i
    // goes back and they are read again as a width.
    if (i > save && i < fmt.size() && fmt[i] == ':') {
      // Moves the running position, so later specifiers go on from there: after "%1:s" a plain
      // "%s" takes the argument at index 2. An index past the end raises an error in takeArg.
      next = static_cast<size_t>(idx);
      ++i;
    } else {
      i = save;
    }
    bool left = false;
    if (i < fmt.size() && fmt[i] == '-') {
      left = true;
      ++i;
    }
    int width = 0, prec = -1;
    number(width);
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      number(prec);
    }
    if (i >= fmt.size()) BadFormat(fmt);
    char type = fmt[i++];
    if (type >= 'A' && type <= 'Z') type = static_cast<char>(type + 32);
    const FormatArg& a = takeArg();
    std::string text;
    auto asFloat = [&]() -> double {
      if (a.kind() == FormatArg::kFloat) return a.d();
      if (a.kind() == FormatArg::kInt) return static_cast<double>(a.i());
      if (a.kind() == FormatArg::kUInt) return static_cast<double>(a.u());
      BadFormat(fmt);
    };
    switch (type) {
      case 'd':
      case 'u': {
        bool negative = false;
        std::string digits;
        if (a.kind() == FormatArg::kInt) {
          negative = a.i() < 0;
          // Negating as unsigned also handles the lowest int64_t. The sign is added after the zero
          // padding, so -5 with "%.3d" gives "-005".
          digits = std::to_string(negative ? 0 - static_cast<uint64_t>(a.i()) : static_cast<uint64_t>(a.i()));
        } else if (a.kind() == FormatArg::kUInt) {
          digits = std::to_string(a.u());
        } else {
          BadFormat(fmt);
        }
        while (static_cast<int>(digits.size()) < prec) digits.insert(digits.begin(), '0');
        text = negative ? "-" + digits : digits;
        break;
      }
      case 'x': {
        if (a.kind() == FormatArg::kInt) text = IntToHex(a.i(), prec < 0 ? 1 : prec);
        else if (a.kind() == FormatArg::kUInt) text = IntToHex(static_cast<int64_t>(a.u()), prec < 0 ? 1 : prec);
        else BadFormat(fmt);
        break;
      }
      // For e and g the precision counts significant digits, 15 by default, and the 3 is the least
      // number of exponent digits. For f, n and m it counts decimals.
      case 'e': text = FloatToStrF(asFloat(), ffExponent, prec < 0 ? 15 : prec, 3, fs); break;
      case 'f': text = FloatToStrF(asFloat(), ffFixed, 15, prec < 0 ? 2 : prec, fs); break;
      case 'g': text = FloatToStrF(asFloat(), ffGeneral, prec < 0 ? 15 : prec, 3, fs); break;
      case 'n': text = FloatToStrF(asFloat(), ffNumber, 15, prec < 0 ? 2 : prec, fs); break;
      case 'm': text = FloatToStrF(asFloat(), ffCurrency, 15, prec < 0 ? fs.CurrencyDecimals : prec, fs); break;
      case 's':
        if (a.kind() != FormatArg::kString) BadFormat(fmt);
        // For strings the precision is a maximum length: "%.3s" cuts "abcdef" to "abc".
        text = prec >= 0 ? Copy(a.s(), 1, prec) : a.s();
        break;
      case 'p':
        if (a.kind() != FormatArg::kPointer) BadFormat(fmt);
        text = IntToHex(static_cast<int64_t>(a.u()), 16);
        break;
      default: BadFormat(fmt);
    }
    out += left ? rtl::PadRight(text, width) : rtl::PadLeft(text, width);
  }
  return out;
}

std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args, const TFormatSettings& fs) {
  return Format(fmt, std::vector<FormatArg>(args), fs);
}
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
  return Format(fmt, std::vector<FormatArg>(args), FormatSettings);
}

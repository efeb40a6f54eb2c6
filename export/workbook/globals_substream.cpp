/*
 * Writes the workbook globals in a fixed record order: settings, fonts, number formats, XF
 * records, style, sheet list, country and shared strings, then EOF. WriteGlobals gathers the fonts
 * once and passes the same list to the FONT writer and the XF writer, so each cell format's font
 * reference points at the record written for it. The cell formats' XF records follow the style XFs
 * and the default cell XF, in the workbook's own order. Each BOUNDSHEET record gets a zero
 * placeholder for its sheet's BOF position, and the positions of those fields are returned for the
 * caller to patch once the sheets are written.
 */
#include "globals_substream.h"

#include <algorithm>

#include "biff_records.h"
#include "common_records.h"
#include "xl_string.h"

namespace arvelle::xls::workbook {

using bytes::Bytes;
using bytes::ByteWriter;

namespace {

using namespace biff;

// The fonts of the cell formats, each once, in the table after the default fonts.
std::vector<Font> UserFonts(const Workbook& workbook) {
  // A linear search keeps first-use order and drops equal fonts, so formats with the same font
  // share one FONT record.
  std::vector<Font> fonts;
  for (const CellFormat& format : workbook.CellFormats())
    if (std::find(fonts.begin(), fonts.end(), format.font) == fonts.end())
      fonts.push_back(format.font);
  return fonts;
}

std::uint16_t UserFontReference(const std::vector<Font>& fonts, const Font& font) {
  // Precondition: `font` is in `fonts`, as it is for every format of the workbook the list was
  // built from. The index is offset past the default fonts.
  const auto at = std::find(fonts.begin(), fonts.end(), font) - fonts.begin();
  return FontReference(kDefaultFontCount + static_cast<std::size_t>(at));
}

void WriteFont(BiffStream& stream, const Font& font) { stream.Write(kFont, FontRecordData(font)); }

void WriteFonts(BiffStream& stream, const std::vector<Font>& userFonts) {
  // Bit 0 of the variant sets bold and bit 1 sets italic, so the default fonts go plain, bold,
  // italic, bold italic for as many as kDefaultFontCount allows.
  for (int variant = 0; variant < kDefaultFontCount; ++variant) {
    Font font = DefaultFont();
    font.bold = (variant & 1) != 0;
    font.italic = (variant & 2) != 0;
    WriteFont(stream, font);
  }
  for (const Font& font : userFonts) WriteFont(stream, font);
}

// The currency and accounting formats that every workbook carries beside the built-in ones.
void WriteNumberFormats(BiffStream& stream) {
  static const std::pair<std::uint16_t, std::u16string_view> kFormats[] = {
      {5, u"\"$\"#,##0_);\\(\"$\"#,##0\\)"},
      {6, u"\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
      {7, u"\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
      {8, u"\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
      {42, u"_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
      {41, u"_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
      {44, u"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
      {43, u"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
  };
  // Each FORMAT record holds the format number followed by the format text as a long string.
  for (const auto& [number, text] : kFormats) {
    Bytes data;
    ByteWriter out(data);
    out.U16(number);
    WriteLongString(out, text);
    stream.Write(kFormat, data);
  }
}

// The fields of one XF record before serialization. The defaults describe a general-format,
// bottom-aligned cell with a zero protection-and-parent word and no fill, and the style and
// default XFs start from them.
struct XfFields {
  std::uint16_t font = 0;
  std::uint16_t numberFormat = kFormatGeneral;
  std::uint16_t protectionAndParent = 0;
  std::uint8_t alignment = kAlignBottom << kXfVerticalShift;
  std::uint8_t used = 0;
  std::optional<std::uint16_t> solidFill;
};

Bytes XfData(const XfFields& xf) {
  Bytes data;
  ByteWriter out(data);
  out.U16(xf.font);
  out.U16(xf.numberFormat);
  out.U16(xf.protectionAndParent);
  out.U8(xf.alignment);
  out.U8(0);  // no rotation
  out.U8(0);  // no indent, context reading order
  out.U8(xf.used);
  out.U32(0);  // no borders
  // A fill writes the solid pattern; without one, the pattern word is 0.
  out.U32(xf.solidFill ? kXfSolidFill << kXfFillPatternShift : 0);
  // Without a fill, the foreground falls back to the system foreground colour; the background is
  // always the system background.
  const std::uint16_t fore = xf.solidFill.value_or(kColourSystemForeground);
  out.U16(static_cast<std::uint16_t>(fore | (kColourSystemBackground << kXfBackColourShift)));
  return data;
}

void WriteXf(BiffStream& stream, const XfFields& xf) { stream.Write(kXf, XfData(xf)); }

std::uint8_t AlignmentCode(HorizontalAlign a) {
  switch (a) {
    case HorizontalAlign::Left:
      return kAlignLeft;
    case HorizontalAlign::Centre:
      return kAlignCentre;
    case HorizontalAlign::Right:
      return kAlignRight;
    // General, and any unnamed value, falls out of the switch to kAlignGeneral.
    case HorizontalAlign::General:
      break;
  }
  return kAlignGeneral;
}

std::uint8_t AlignmentCode(VerticalAlign a) {
  switch (a) {
    case VerticalAlign::Top:
      return kAlignTop;
    case VerticalAlign::Centre:
      return kAlignMiddle;
    case VerticalAlign::Bottom:
      // Bottom and any unnamed value give kAlignBottom, which is the same as the XfFields default.
      break;
  }
  return kAlignBottom;
}

void WriteCellFormats(BiffStream& stream, const Workbook& workbook,
                      const std::vector<Font>& userFonts) {
  // Style XFs are locked, marked as styles, and carry the no-parent value in the parent field.
  const std::uint16_t styleFlags = kXfLocked | kXfStyle | (kXfNoParent << kXfParentShift);
  XfFields normal;
  normal.protectionAndParent = styleFlags;
  WriteXf(stream, normal);
  for (int level = 1; level < kStyleXfCount; ++level) {
    // The row and column outline-level styles; the first use the bold and italic fonts.
    XfFields outline = normal;
    // Levels 1 and 2 take font reference 1, levels 3 and 4 take reference 2, and any later level
    // takes 0.
    outline.font = level <= 2 ? 1 : level <= 4 ? 2 : 0;
    outline.used = kXfStyleLeavesAll;
    WriteXf(stream, outline);
  }
  // This cell XF comes right after the style XFs, and the workbook's formats follow it in
  // CellFormats order, each with its own font's reference.
  XfFields defaultCell;
  defaultCell.protectionAndParent = kXfLocked;  // parent: the Normal style
  WriteXf(stream, defaultCell);
  for (const CellFormat& format : workbook.CellFormats())
    stream.Write(kXf, CellXfRecordData(format, UserFontReference(userFonts, format.font)));
}

void WriteWindow1(BiffStream& stream, const Workbook& workbook) {
  // The active sheet index is narrowed to 16 bits to fit the record field.
  WriteU16Record(stream, kWindow1,
                 {360, 270, 14940, 9150, kWindow1ShowScrollBarsAndTabs,
                  static_cast<std::uint16_t>(workbook.activeSheet), 0, 1, 600});
}

// Writes the BOUNDSHEET records and returns the position of each one's lbPlyPos field.
std::vector<std::size_t> WriteSheetList(BiffStream& stream, const Workbook& workbook) {
  std::vector<std::size_t> plyPositions;
  for (const Worksheet& sheet : workbook.Sheets()) {
    Bytes data;
    ByteWriter out(data);
    out.U32(0);  // the sheet's BOF position, known once the sheet is written
    out.U8(0);   // visible
    out.U8(0);   // worksheet
    WriteShortString(out, sheet.name);
    // Write returns where the record starts; adding the header size and the field's offset gives
    // the byte position to patch later.
    plyPositions.push_back(stream.Write(kBoundSheet, data) + kRecordHeaderSize + kBoundSheetPlyPos);
  }
  return plyPositions;
}

}  // namespace

Bytes FontRecordData(const Font& font) {
  Bytes data;
  ByteWriter out(data);
  out.U16(font.heightTwips);
  // Italic and strike-out share one option word; bold is carried by the weight word instead.
  out.U16(static_cast<std::uint16_t>((font.italic ? kFontItalic : 0) |
                                     (font.strikeOut ? kFontStrikeOut : 0)));
  out.U16(font.colourIndex);
  out.U16(font.bold ? kFontWeightBold : kFontWeightNormal);
  out.U16(0);  // neither superscript nor subscript
  out.U8(font.underline ? kFontUnderlineSingle : 0);
  out.U8(0);  // family not given
  out.U8(0);  // ANSI character set
  out.U8(0);
  WriteShortString(out, font.name);
  return data;
}

Bytes CellXfRecordData(const CellFormat& format, std::uint16_t fontReference) {
  XfFields xf;
  xf.font = fontReference;
  xf.numberFormat = format.numberFormat;
  xf.protectionAndParent = format.locked ? kXfLocked : 0;  // parent: the Normal style
  // The alignment byte packs the horizontal code, the wrap bit and the vertical code shifted above
  // them.
  xf.alignment =
      static_cast<std::uint8_t>(AlignmentCode(format.horizontal) | (format.wrap ? kXfWrap : 0) |
                                (AlignmentCode(format.vertical) << kXfVerticalShift));
  // Font and alignment are always marked as set. Number format, fill and protection are marked
  // only when they differ from the defaults: a non-general format, a fill, or an unlocked cell.
  xf.used = kXfUsedFont | kXfUsedAlignment;
  if (format.numberFormat != kFormatGeneral) xf.used |= kXfUsedNumberFormat;
  if (format.solidFillColourIndex) xf.used |= kXfUsedFill;
  if (!format.locked) xf.used |= kXfUsedProtection;
  xf.solidFill = format.solidFillColourIndex;
  return XfData(xf);
}

std::vector<std::size_t> WriteGlobals(BiffStream& stream, const Workbook& workbook,
                                      const SharedStrings& strings) {
  // Gathered once, so that the FONT records and the XF font references are built from the same
  // list.
  const std::vector<Font> userFonts = UserFonts(workbook);
  WriteBof(stream, kBofGlobals);
  WriteU16Record(stream, kInterfaceHdr, {kCodePageUtf16});
  WriteU16Record(stream, kMms, {0});
  stream.Write(kInterfaceEnd);
  {
    Bytes data;
    ByteWriter out(data);
    WriteLongString(out, u"Arvelle");
    data.resize(112, ' ');  // the user name field is padded with spaces
    stream.Write(kWriteAccess, data);
  }
  WriteU16Record(stream, kCodePage, {kCodePageUtf16});
  WriteU16Record(stream, kDsf, {0});
  {
    Bytes data;
    // One tab id per sheet, numbered from 1.
    for (std::size_t i = 0; i < workbook.Sheets().size(); ++i)
      ByteWriter(data).U16(static_cast<std::uint16_t>(i + 1));
    stream.Write(kTabId, data);
  }
  // Every protection record is written with the value 0.
  for (std::uint16_t id : {kWindowProtect, kProtect, kPassword, kProt4Rev, kProt4RevPass})
    WriteU16Record(stream, id, {0});
  WriteWindow1(stream, workbook);
  WriteU16Record(stream, kBackup, {0});
  WriteU16Record(stream, kHideObj, {0});
  WriteU16Record(stream, kDate1904, {0});   // the 1900 date system
  WriteU16Record(stream, kPrecision, {1});  // full precision, not as displayed
  WriteU16Record(stream, kRefreshAll, {0});
  WriteU16Record(stream, kBookBool, {0});
  // The XF records written next refer to these fonts by reference, so the fonts must be written
  // first.
  WriteFonts(stream, userFonts);
  WriteNumberFormats(stream);
  WriteCellFormats(stream, workbook, userFonts);
  WriteU16Record(stream, kStyle, {0x8000, 0xFF00});  // built-in style Normal on XF 0
  WriteU16Record(stream, kUsesElfs, {0});
  // The positions returned here are where the caller writes each sheet's BOF position once that
  // sheet is written.
  std::vector<std::size_t> plyPositions = WriteSheetList(stream, workbook);
  WriteU16Record(stream, kCountry, {1, 1});
  // The shared strings come last before EOF, after the sheet list and the country record.
  WriteSharedStrings(stream, strings);
  stream.Write(kEof);
  return plyPositions;
}

}  // namespace arvelle::xls::workbook

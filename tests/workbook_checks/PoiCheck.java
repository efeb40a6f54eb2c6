// Reads each workbook with Apache POI's HSSF down to every cell, its value, cell style,
// font and number format, the column widths, row heights, merged regions and names; then
// writes the workbook again and reads that back, which must give the same sheets and cells.
//   java -cp /usr/share/java/poi.jar:/usr/share/java/commons-codec.jar:\
//     /usr/share/java/commons-collections4.jar:/usr/share/java/commons-math3.jar \
//     PoiCheck.java FILE...
// Exit: 0 every file read and written again, 1 otherwise.
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.util.ArrayList;
import java.util.List;

import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellStyle;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;

public class PoiCheck {
  public static void main(String[] args) {
    int failed = 0;
    for (String path : args) {
      try {
        List<String> first;
        byte[] again;
        try (HSSFWorkbook book = new HSSFWorkbook(new java.io.FileInputStream(new File(path)))) {
          first = contents(book);
          ByteArrayOutputStream out = new ByteArrayOutputStream();
          book.write(out);
          again = out.toByteArray();
        }
        List<String> second;
        try (HSSFWorkbook book = new HSSFWorkbook(new ByteArrayInputStream(again))) {
          second = contents(book);
        }
        if (!first.equals(second)) {
          System.out.println(path + ": ERROR written again, POI reads something else");
          failed++;
        } else {
          System.out.println(path + ": " + first.size() + " lines read, the same after writing it again");
        }
      } catch (Exception | Error e) {
        System.out.println(path + ": REFUSED " + e);
        failed++;
      }
    }
    System.exit(failed == 0 ? 0 : 1);
  }

  // One line per sheet and per cell, with what POI makes of it.
  static List<String> contents(HSSFWorkbook book) {
    List<String> lines = new ArrayList<>();
    for (int n = 0; n < book.getNumberOfNames(); n++)
      lines.add("name " + book.getNameAt(n).getNameName() + " " + book.getNameAt(n).getRefersToFormula());
    lines.add("active " + book.getActiveSheetIndex());
    for (int s = 0; s < book.getNumberOfSheets(); s++) {
      Sheet sheet = book.getSheetAt(s);
      lines.add("sheet " + s + " " + sheet.getSheetName() + " merged " + sheet.getNumMergedRegions());
      for (Row row : sheet) {
        StringBuilder line = new StringBuilder("row " + row.getRowNum() + " " + row.getHeight());
        for (Cell cell : row) {
          CellStyle style = cell.getCellStyle();
          line.append(" | ").append(cell.getAddress()).append(' ').append(cell.getCellType())
              .append(' ').append(cell).append(' ').append(style.getDataFormatString())
              .append(' ').append(book.getFontAt(style.getFontIndexAsInt()).getFontName())
              .append(' ').append(sheet.getColumnWidth(cell.getColumnIndex()));
        }
        lines.add(line.toString());
      }
    }
    return lines;
  }
}

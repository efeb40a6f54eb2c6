// Writes the test workbooks that come from Apache POI: a workbook encrypted with the
// password "secret", and a compound document that holds property sets but no workbook.
//   java -cp /usr/share/java/poi.jar:/usr/share/java/commons-codec.jar:\
//     /usr/share/java/commons-collections4.jar:/usr/share/java/commons-math3.jar \
//     PoiFiles.java OUT_FOLDER
import java.io.File;
import java.io.FileOutputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

import org.apache.poi.hpsf.DocumentSummaryInformation;
import org.apache.poi.hpsf.PropertySetFactory;
import org.apache.poi.hpsf.SummaryInformation;
import org.apache.poi.hssf.record.crypto.Biff8EncryptionKey;
import org.apache.poi.hssf.usermodel.HSSFRow;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;

public class PoiFiles {
  public static void main(String[] args) throws Exception {
    File out = new File(args[0]);
    encrypted(new File(out, "encrypted_password_secret.poi.xls"));
    withoutWorkbook(new File(out, "ole2_without_workbook.poi.xls"));
  }

  // One sheet "Secret" with A1 "encrypted" and A2 99; every record body encrypted (FILEPASS).
  static void encrypted(File file) throws Exception {
    try (HSSFWorkbook book = new HSSFWorkbook()) {
      HSSFSheet sheet = book.createSheet("Secret");
      HSSFRow first = sheet.createRow(0);
      first.createCell(0).setCellValue("encrypted");
      sheet.createRow(1).createCell(0).setCellValue(99);
      Biff8EncryptionKey.setCurrentUserPassword("secret");
      try (OutputStream stream = new FileOutputStream(file)) {
        book.write(stream);
      } finally {
        Biff8EncryptionKey.setCurrentUserPassword(null);
      }
    }
  }

  // A compound document as a word processor or any other OLE2 program leaves it: a content
  // stream of its own and the two property sets, but no "Workbook" or "Book" stream.
  static void withoutWorkbook(File file) throws Exception {
    try (POIFSFileSystem fs = new POIFSFileSystem()) {
      byte[] text = "Not a workbook: an OLE2 document with a stream of its own.\r\n"
                        .getBytes(StandardCharsets.UTF_16LE);
      fs.createDocument(new java.io.ByteArrayInputStream(text), "Contents");
      SummaryInformation summary = PropertySetFactory.newSummaryInformation();
      summary.setTitle("OLE2 document without a workbook");
      summary.write(fs.getRoot(), SummaryInformation.DEFAULT_STREAM_NAME);
      DocumentSummaryInformation document = PropertySetFactory.newDocumentSummaryInformation();
      document.setCompany("Arvelle tests");
      document.write(fs.getRoot(), DocumentSummaryInformation.DEFAULT_STREAM_NAME);
      try (OutputStream stream = new FileOutputStream(file)) {
        fs.writeFilesystem(stream);
      }
    }
  }
}

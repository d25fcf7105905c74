#!/usr/bin/env python3
"""Writes the driver CSV fixtures in this folder: two drivers as Kalvex exports them (the 37
columns files have held so far), saved again the ways spreadsheets and editors save them.

- drivers_semicolon_decimal_comma.csv: a spreadsheet in a locale with the decimal comma;
  ";" between the cells, "," in the numbers, texts quoted only where they need it, LF.
- drivers_semicolon_quoted_bom.csv: the same with every text cell quoted, a UTF-8
  byte-order mark and CR LF line ends.
- drivers_unicode_text_utf16le.txt: a spreadsheet's "Unicode text": UTF-16 little-endian
  with its byte-order mark, tabs between the cells, CR LF.
- drivers_utf16le_bom.csv: an editor's "Unicode" save of the comma file: UTF-16
  little-endian with its byte-order mark, CR LF; this one Kalvex reads.

Run from this folder: python3 make_csv_fixtures.py
"""

HEADER = ("id,make,model,date,measured_by,Re,fs,Zmax,f1,f2,deltaM_kg,fo,Dd_m,Zmin,f3,Z12,R0,"
          "Qms,Qes,Qts,mms_kg,Rms,BL,Cms,Sd_m2,Vas_m3,Le,Znom,fLe,KLe,Xmax_mm,Xlim_mm,Pe,Hg_mm,"
          "Vd_cm3,notes,voice_coil").split(",")

ROWS = [
    ["1", "Møller Akustik", "W16-8", "2025-06-14", "Ann", "5.8", "31.5", "42.1", "24.2", "40.9",
     "0.012", "24.8", "0.132", "6.1", "310", "15.9", "7.26", "4.12", "0.417", "0.379", "0.0186",
     "0.893", "7.12", "0.00137", "0.0137", "0.0361", "0.00042", "8", "0", "0", "6.5", "9", "60",
     "6", "89", "Ø 165 mm, “paper” cone", "single"],
    ["2", "Acme", "T25", "2025-07-01", "", "3.4", "1450", "9.8", "1200", "1750", "0", "0",
     "0.025", "3.6", "0", "0", "0", "1.9", "0.95", "0.633", "0.0003", "0", "2.1", "0", "0.00049",
     "0", "0.00005", "4", "0", "0", "0.3", "0.6", "80", "2", "0", "", "single"],
]

NUMBER_COLUMNS = set(range(5, 35))


def quoted(text, separator, always):
    if always or any(c in text for c in (separator, '"', "\n", "\r")):
        return '"' + text.replace('"', '""') + '"'
    return text


def lines(separator, decimal_comma, quote_texts):
    out = [separator.join(HEADER)]
    for row in ROWS:
        cells = []
        for i, cell in enumerate(row):
            if i in NUMBER_COLUMNS:
                cells.append(cell.replace(".", ",") if decimal_comma else cell)
            elif i == 0:
                cells.append(cell)
            else:
                cells.append(quoted(cell, separator, quote_texts and cell != ""))
        out.append(separator.join(cells))
    return out


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


write("drivers_semicolon_decimal_comma.csv",
      ("\n".join(lines(";", True, False)) + "\n").encode("utf-8"))
write("drivers_semicolon_quoted_bom.csv",
      b"\xef\xbb\xbf" + ("\r\n".join(lines(";", True, True)) + "\r\n").encode("utf-8"))
write("drivers_unicode_text_utf16le.txt",
      b"\xff\xfe" + ("\r\n".join(lines("\t", False, False)) + "\r\n").encode("utf-16-le"))
write("drivers_utf16le_bom.csv",
      b"\xff\xfe" + ("\r\n".join(lines(",", False, False)) + "\r\n").encode("utf-16-le"))

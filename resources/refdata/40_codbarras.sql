-- Characters of the interleaved 2-of-5 barcode font (bar25IT.TTF): each glyph
-- draws one pair of digits, the first digit in its bars and the second in the
-- spaces between them. '{' draws the start pattern and '}' the stop pattern;
-- no pair uses them.
--
-- The pair with value n (00 to 99) is drawn by:
--   n =  0..9   '0'..'9'   (U+0030..U+0039)
--   n = 10..35  'A'..'Z'   (U+0041..U+005A)
--   n = 36..61  'a'..'z'   (U+0061..U+007A)
--   n = 62..99  'À'..'å'   (U+00C0..U+00E5)
-- So a barcode text never holds a quote, a blank or a start/stop character,
-- and every character exists in Latin-1.

INSERT INTO codBarras (digitos, caracter)
WITH RECURSIVE pares (n) AS (
    SELECT 0
    UNION ALL
    SELECT n + 1 FROM pares WHERE n < 99
)
SELECT printf('%02d', n),
       CASE
           WHEN n < 10 THEN char(48 + n)
           WHEN n < 36 THEN char(65 + n - 10)
           WHEN n < 62 THEN char(97 + n - 36)
           ELSE char(192 + n - 62)
       END
FROM pares;

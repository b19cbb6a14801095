-- Due dates for the years 2006 to 2035, every period of every presentation type.
--
-- Rule: a period is due on the 15th day of the second month after the month
-- in which it ends; a date that falls on a Saturday or a Sunday moves to the
-- following Monday. Public holidays are not taken into account: the generation
-- screen offers this date as a default that the user may change.
--
-- A presentation type with n periods splits the year into n equal parts, so
-- period p ends in month p * 12 / n (n is 1, 2, 3, 4 or 6).
-- Example: 2nd semester 2006 ends in December 2006 -> 15/02/2007 (Thursday).

INSERT INTO Vencimientos (v_anio, v_periodo, v_tipopres, v_fechavencimiento)
WITH RECURSIVE
    anios (anio) AS (
        SELECT 2006
        UNION ALL
        SELECT anio + 1 FROM anios WHERE anio < 2035
    ),
    cantidad (idPresentacion, periodos) AS (
        SELECT idPresentacion, count(*) FROM Periodo GROUP BY idPresentacion
    ),
    base (anio, periodo, tipopres, fecha) AS (
        SELECT a.anio, p.IdPeriodo, p.idPresentacion,
               date(printf('%04d-%02d-01', a.anio, p.IdPeriodo * (12 / c.periodos)), '+2 months', '+14 days')
        FROM anios a
        CROSS JOIN Periodo p
        JOIN cantidad c ON c.idPresentacion = p.idPresentacion
    )
SELECT anio, periodo, tipopres,
       CASE strftime('%w', fecha)
           WHEN '6' THEN date(fecha, '+2 days')
           WHEN '0' THEN date(fecha, '+1 day')
           ELSE fecha
       END
FROM base
ORDER BY anio, tipopres, periodo;

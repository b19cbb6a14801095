-- Import record design, record type 1: one line per supply (customer, supply
-- address, billing address and consumption).
--
-- The 54 concepts follow the column order of the staging table ImportacionT;
-- Campo is that column's name in capitals. Positions are contiguous from 1:
-- a fixed-width record is 568 characters long. In a fixed-width file numbers
-- are written with zeros on the left and texts with blanks on the right; in a
-- delimited file each value is followed by the delimiter.
--
-- formato drives the type check of each value ('Cuit' also checks the CUIT's
-- check digit). LeyTipo is the legend shown as "Tipo de dato"; 'MAIL' adds the
-- e-mail check. The fiscal key deliberately has no 'CUIT' legend: that legend
-- refuses a CUIT met twice in one file, and a customer with several supplies
-- comes as one line per supply with the same CUIT.
-- Required concepts: period, name, VAT category, kind of provision, amount,
-- billing kind and the locality, district, province and postal code of the
-- billing address. The supply address is not required because mobile
-- telephony has none; the record rules check it for the other services.

INSERT INTO Importacion
    (idTipoReg, Orden, concepto, Campo, formato, LeyTipo, longitud, Requerido, EsRango, ValorMi, ValorMa,
     noseimporta, desde, hasta, observacion) VALUES
    (1,  1, 'Período', 'PERIODO', 'Long', 'Numérico', 5, -1, 0, NULL, NULL, 0, 1, 5, 'Año (4 dígitos) seguido del período (1 dígito) de la declaración. Ej.: 20071'),
    (1,  2, 'Tipo de Clave Fiscal', 'TIPOCLAVE', 'Byte', 'Numérico', 1, 0, 0, NULL, NULL, 0, 6, 6, '1 CUIT, 2 CUIL, 3 CDI. 0 o en blanco si no se informa clave fiscal'),
    (1,  3, 'Número de Clave Fiscal', 'NROCLAVE', 'Cuit', 'Clave fiscal', 11, 0, 0, NULL, NULL, 0, 7, 17, '11 dígitos sin guiones. En blanco si no se informa clave fiscal'),
    (1,  4, 'Tipo de Documento', 'TIPODOC', 'Byte', 'Numérico', 1, 0, 0, NULL, NULL, 0, 18, 18, '1 DNI, 2 LE, 3 LC, 4 CI. 0 o en blanco si no se informa documento'),
    (1,  5, 'Número de Documento', 'NRODOC', 'Double', 'Numérico', 11, 0, 0, NULL, NULL, 0, 19, 29, 'Sólo dígitos, con ceros a la izquierda. No se informa si la clave fiscal es de una persona jurídica'),
    (1,  6, 'Apellido y Nombre o Razón Social', 'APELLIDOYNOMBRE', 'String', 'Texto', 50, -1, 0, NULL, NULL, 0, 30, 79, 'Nombre del cliente'),
    (1,  7, 'Categoría frente al IVA', 'CATEGIVA', 'Byte', 'Numérico', 2, -1, 0, NULL, NULL, 0, 80, 81, 'Código de la tabla de categorías frente al IVA'),
    (1,  8, 'Tipo de Prestación', 'TIPOPRESTACION', 'Byte', 'Numérico', 2, -1, 0, NULL, NULL, 0, 82, 83, 'Código de la tabla de tipos de prestación'),
    (1,  9, 'Monto Facturado', 'MONTO', 'Double', 'Importe', 13, -1, 0, NULL, NULL, 0, 84, 96, 'Hasta 10 enteros y 2 decimales, con coma o punto decimal y sin separador de miles. Mayor a cero'),
    (1, 10, 'Tipo de Facturación', 'FACTURACION', 'Byte', 'Numérico', 1, -1, 0, NULL, NULL, 0, 97, 97, 'Código de la tabla de períodos de facturación'),
    (1, 11, 'Cantidad Consumida', 'CONSUMO', 'Double', 'Decimal', 13, 0, 0, NULL, NULL, 0, 98, 110, 'Hasta 10 enteros y 2 decimales. Energía, agua y gas; 0 o en blanco para los demás servicios'),
    (1, 12, 'Unidad de Medida', 'MEDIDA', 'Byte', 'Numérico', 2, 0, 0, NULL, NULL, 0, 111, 112, 'Código de unidad del servicio declarado (energía, agua y gas); 0 o en blanco para los demás servicios'),
    (1, 13, 'Tipo de Conexión', 'CONEXION', 'Byte', 'Numérico', 1, 0, 0, NULL, NULL, 0, 113, 113, 'Sólo energía; 0 o en blanco para los demás servicios'),
    (1, 14, 'Partido-Partida', 'PARTIDOPARTIDA', 'Double', 'Numérico', 10, 0, 0, NULL, NULL, 0, 114, 123, 'Partido (3), partida (6) y dígito verificador (1) del inmueble, con ceros a la izquierda. En blanco si no se informa'),
    (1, 15, 'Metros Construidos', 'METROS', 'Long', 'Numérico', 6, 0, 0, NULL, NULL, 0, 124, 129, 'Superficie cubierta en metros cuadrados, sin decimales. 0 o en blanco si no se informa'),
    (1, 16, 'Número de Celular', 'NROCELULAR', 'Double', 'Numérico', 13, 0, 0, NULL, NULL, 0, 130, 142, 'Sólo telefonía móvil: número de la línea, sólo dígitos. 0 o en blanco para los demás servicios'),
    (1, 17, 'Calle (Suministro)', 'CALLES', 'String', 'Texto', 40, 0, 0, NULL, NULL, 0, 143, 182, 'En blanco si el domicilio se informa por ruta y kilómetro. No se informa en telefonía móvil.'),
    (1, 18, 'Número (Suministro)', 'NROS', 'Long', 'Numérico', 5, 0, 0, NULL, NULL, 0, 183, 187, 'Número de puerta. 0 o en blanco si es sin número o se informa ruta'),
    (1, 19, 'Sin Número (Suministro)', 'SINNROS', 'Byte', 'Numérico', 1, 0, 0, '0', '1', 0, 188, 188, '1 si el domicilio no tiene número, 0 en otro caso'),
    (1, 20, 'Ruta (Suministro)', 'RUTAS', 'Long', 'Numérico', 6, 0, 0, NULL, NULL, 0, 189, 194, 'Número de ruta, junto con el kilómetro. 0 o en blanco si se informa calle'),
    (1, 21, 'Kilómetro (Suministro)', 'KMS', 'String', 'Texto', 6, 0, 0, NULL, NULL, 0, 195, 200, 'Kilómetro de la ruta. En blanco si se informa calle'),
    (1, 22, 'Torre (Suministro)', 'TORRES', 'String', 'Texto', 3, 0, 0, NULL, NULL, 0, 201, 203, NULL),
    (1, 23, 'Piso (Suministro)', 'PISOS', 'String', 'Texto', 3, 0, 0, NULL, NULL, 0, 204, 206, NULL),
    (1, 24, 'Departamento (Suministro)', 'DPTOS', 'String', 'Texto', 4, 0, 0, NULL, NULL, 0, 207, 210, NULL),
    (1, 25, 'Manzana (Suministro)', 'MANZANAS', 'String', 'Texto', 3, 0, 0, NULL, NULL, 0, 211, 213, NULL),
    (1, 26, 'Localidad (Suministro)', 'LOCALIDADS', 'String', 'Texto', 40, 0, 0, NULL, NULL, 0, 214, 253, 'Nombre de la localidad'),
    (1, 27, 'Partido (Suministro)', 'PARTIDOS', 'Byte', 'Numérico', 1, 0, 0, NULL, NULL, 0, 254, 254, 'Código de partido de la tabla de provincias y partidos: 2 (Provincia de Buenos Aires)'),
    (1, 28, 'Provincia (Suministro)', 'PCIAS', 'Byte', 'Numérico', 2, 0, 0, NULL, NULL, 0, 255, 256, 'Código de provincia. El suministro debe estar en la Provincia de Buenos Aires (2)'),
    (1, 29, 'Código Postal (Suministro)', 'CODPOSTALS', 'Integer', 'Numérico', 4, 0, 0, NULL, NULL, 0, 257, 260, 'Código postal de 4 dígitos que corresponda a la provincia informada'),
    (1, 30, 'Prefijo Teléfono (Suministro)', 'PREFTELS', 'String', 'Numérico', 5, 0, 0, NULL, NULL, 0, 261, 265, 'Característica sin el 0'),
    (1, 31, 'Número Teléfono (Suministro)', 'NROTELS', 'Double', 'Numérico', 10, 0, 0, NULL, NULL, 0, 266, 275, NULL),
    (1, 32, 'Prefijo Fax (Suministro)', 'PREFFAXS', 'String', 'Numérico', 5, 0, 0, NULL, NULL, 0, 276, 280, 'Característica sin el 0'),
    (1, 33, 'Número Fax (Suministro)', 'NROFAXS', 'Double', 'Numérico', 10, 0, 0, NULL, NULL, 0, 281, 290, NULL),
    (1, 34, 'E-Mail (Suministro)', 'EMAILS', 'String', 'MAIL', 40, 0, 0, NULL, NULL, 0, 291, 330, 'Dirección de correo electrónico'),
    (1, 35, 'Observaciones (Suministro)', 'OBSERVACIONESS', 'String', 'Texto', 25, 0, 0, NULL, NULL, 0, 331, 355, 'Obligatorio si el domicilio es sin número o se informa por ruta y kilómetro'),
    (1, 36, 'Calle (Facturación)', 'CALLEF', 'String', 'Texto', 40, 0, 0, NULL, NULL, 0, 356, 395, 'En blanco si el domicilio se informa por ruta y kilómetro.'),
    (1, 37, 'Número (Facturación)', 'NROF', 'Long', 'Numérico', 5, 0, 0, NULL, NULL, 0, 396, 400, 'Número de puerta. 0 o en blanco si es sin número o se informa ruta'),
    (1, 38, 'Sin Número (Facturación)', 'SINNROF', 'Byte', 'Numérico', 1, 0, 0, '0', '1', 0, 401, 401, '1 si el domicilio no tiene número, 0 en otro caso'),
    (1, 39, 'Ruta (Facturación)', 'RUTAF', 'Long', 'Numérico', 6, 0, 0, NULL, NULL, 0, 402, 407, 'Número de ruta, junto con el kilómetro. 0 o en blanco si se informa calle'),
    (1, 40, 'Kilómetro (Facturación)', 'KMF', 'String', 'Texto', 6, 0, 0, NULL, NULL, 0, 408, 413, 'Kilómetro de la ruta. En blanco si se informa calle'),
    (1, 41, 'Torre (Facturación)', 'TORREF', 'String', 'Texto', 3, 0, 0, NULL, NULL, 0, 414, 416, NULL),
    (1, 42, 'Piso (Facturación)', 'PISOF', 'String', 'Texto', 3, 0, 0, NULL, NULL, 0, 417, 419, NULL),
    (1, 43, 'Departamento (Facturación)', 'DPTOF', 'String', 'Texto', 4, 0, 0, NULL, NULL, 0, 420, 423, NULL),
    (1, 44, 'Manzana (Facturación)', 'MANZANAF', 'String', 'Texto', 3, 0, 0, NULL, NULL, 0, 424, 426, NULL),
    (1, 45, 'Localidad (Facturación)', 'LOCALIDADF', 'String', 'Texto', 40, -1, 0, NULL, NULL, 0, 427, 466, 'Nombre de la localidad'),
    (1, 46, 'Partido (Facturación)', 'PARTIDOF', 'Byte', 'Numérico', 1, -1, 0, NULL, NULL, 0, 467, 467, 'Código de partido de la tabla de provincias y partidos: 1 Ciudad de Buenos Aires, 2 Provincia de Buenos Aires, 3 resto del país'),
    (1, 47, 'Provincia (Facturación)', 'PCIAF', 'Byte', 'Numérico', 2, -1, 0, NULL, NULL, 0, 468, 469, 'Código de la tabla de provincias'),
    (1, 48, 'Código Postal (Facturación)', 'CODPOSTALF', 'Integer', 'Numérico', 4, -1, 0, NULL, NULL, 0, 470, 473, 'Código postal de 4 dígitos que corresponda a la provincia informada'),
    (1, 49, 'Prefijo Teléfono (Facturación)', 'PREFTELF', 'String', 'Numérico', 5, 0, 0, NULL, NULL, 0, 474, 478, 'Característica sin el 0'),
    (1, 50, 'Número Teléfono (Facturación)', 'NROTELF', 'Double', 'Numérico', 10, 0, 0, NULL, NULL, 0, 479, 488, NULL),
    (1, 51, 'Prefijo Fax (Facturación)', 'PREFFAXF', 'String', 'Numérico', 5, 0, 0, NULL, NULL, 0, 489, 493, 'Característica sin el 0'),
    (1, 52, 'Número Fax (Facturación)', 'NROFAXF', 'Double', 'Numérico', 10, 0, 0, NULL, NULL, 0, 494, 503, NULL),
    (1, 53, 'E-Mail (Facturación)', 'EMAILF', 'String', 'MAIL', 40, 0, 0, NULL, NULL, 0, 504, 543, 'Dirección de correo electrónico'),
    (1, 54, 'Observaciones (Facturación)', 'OBSERVACIONESF', 'String', 'Texto', 25, 0, 0, NULL, NULL, 0, 544, 568, 'Obligatorio si el domicilio es sin número o se informa por ruta y kilómetro');

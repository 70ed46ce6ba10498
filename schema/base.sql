/*
  Base reference data: the units of measure and the top element classes of the base level
  (DBID 0) that every new main database starts with, so that stock can be recorded at once.
  The rows belong to the base level, not to the new database: with option BLIMod off they
  are read-only in the program, and a database of one's own adds its own rows beside them.
  Text is Windows-1251 only. Statements end with ';' and use no parameters.
*/

/* ----------------------------------------------------------------- units */

INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 1, 'Ом', 'Ohm', 'Ом', 'Единица электрического сопротивления', 1, 0, '2023-01-16 10:00:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 2, 'Ф', 'F', 'Фарад', 'Единица электрической ёмкости', 1, 0, '2023-01-16 11:17:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 3, 'Гн', 'H', 'Генри', 'Единица индуктивности', 1, 0, '2023-01-16 12:34:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 4, 'В', 'V', 'Вольт', 'Единица электрического напряжения', 1, 0, '2023-01-16 13:51:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 5, 'А', 'A', 'Ампер', 'Единица силы тока', 1, 0, '2023-01-16 14:08:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 6, 'Вт', 'W', 'Ватт', 'Единица мощности', 1, 0, '2023-01-16 15:25:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 7, 'Гц', 'Hz', 'Герц', 'Единица частоты', 1, 0, '2023-01-16 16:42:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 8, '°C', 'degC', 'Градус Цельсия', 'Единица температуры', 1, 0, '2023-01-16 17:59:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 9, 'шт.', 'pcs', 'Штука', 'Единица счёта', 1, 0, '2023-01-16 18:16:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 10, 'м', 'm', 'Метр', 'Единица длины', 1, 0, '2023-01-16 19:33:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 11, 'г', 'g', 'Грамм', 'Единица массы', 1, 0, '2023-01-16 20:50:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 12, '%', '%', 'Процент', 'Сотая часть', 1, 0, '2023-01-16 21:07:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 13, 'с', 's', 'Секунда', 'Единица времени', 1, 0, '2023-01-16 22:24:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 14, 'кд', 'cd', 'Кандела', 'Единица силы света', 1, 0, '2023-01-16 23:41:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 15, '°', 'deg', 'Градус', 'Единица плоского угла', 1, 0, '2023-01-17 00:58:00');
INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (0, 16, 'байт', 'B', 'Байт', 'Единица количества информации', 1, 0, '2023-01-17 01:15:00');

/* ------------------------------------------------------- element classes */

INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME, S_DESCRIPTION, ICONID, V_FLAG, C_TIMESTAMP, U_TIMESTAMP) VALUES (0, 1, NULL, NULL, 'Резисторы', 'Постоянные и переменные резисторы', NULL, 0, '2023-01-16 10:00:00', NULL);
INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME, S_DESCRIPTION, ICONID, V_FLAG, C_TIMESTAMP, U_TIMESTAMP) VALUES (0, 2, NULL, NULL, 'Конденсаторы', 'Конденсаторы постоянной ёмкости', NULL, 0, '2023-01-16 12:17:00', NULL);
INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME, S_DESCRIPTION, ICONID, V_FLAG, C_TIMESTAMP, U_TIMESTAMP) VALUES (0, 3, NULL, NULL, 'Диоды', 'Полупроводниковые диоды', NULL, 0, '2023-01-16 14:34:00', NULL);
INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME, S_DESCRIPTION, ICONID, V_FLAG, C_TIMESTAMP, U_TIMESTAMP) VALUES (0, 4, NULL, NULL, 'Транзисторы', 'Дискретные транзисторы', NULL, 0, '2023-01-16 16:51:00', NULL);
INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME, S_DESCRIPTION, ICONID, V_FLAG, C_TIMESTAMP, U_TIMESTAMP) VALUES (0, 5, NULL, NULL, 'Микросхемы', 'Интегральные микросхемы', NULL, 0, '2023-01-16 18:08:00', NULL);

/* ------------------------------------------------------------ generators */

/* Past the base rows: a database of DBID 0 numbers its new rows after them. */
ALTER SEQUENCE GEN_T_UNIT_ID RESTART WITH 17;
ALTER SEQUENCE GEN_T_CLASS_ID RESTART WITH 6;

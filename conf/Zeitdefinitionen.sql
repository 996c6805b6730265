SET IDENTITY_INSERT [Zeitdefinitionen] ON;
INSERT INTO [Zeitdefinitionen] ([ID], [Bezeichnung], [MinPause], [MaxTagesstunden], [MaxMinSchwanger], [maxBlockeingabe], [BeginnGrenzzeit], [EndeGrenzzeit], [MinPauseabends], [Grenzzeitaction], [MaxAction], [firstminsumme], [secminsumme], [firstminpause], [secminpause], [Veranstaltungszeile]) VALUES (1, N'Standard', N'00.15', N'10.00', N'08.00', N'10.00', N'00.00', N'23.59', N'00.15', 1, 1, '1899-12-30T06:00:00', '1899-12-30T09:00:00', '1899-12-30T00:30:00', '1899-12-30T00:45:00', 0);
SET IDENTITY_INSERT [Zeitdefinitionen] OFF;

SET IDENTITY_INSERT [Gruppen] ON;
INSERT INTO [Gruppen] ([ID], [Bezeichnung]) VALUES (1, N'Alle Mitarbeiter');
SET IDENTITY_INSERT [Gruppen] OFF;

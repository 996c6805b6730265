SET IDENTITY_INSERT [Aufschlagliste] ON;
INSERT INTO [Aufschlagliste] ([ID], [Bezeichnung]) VALUES (1, N'Standard');
SET IDENTITY_INSERT [Aufschlagliste] OFF;

CREATE UNIQUE INDEX [ix_Benutzer_userid] ON [Benutzer] ([userid]);
SET IDENTITY_INSERT [Benutzer] ON;
INSERT INTO [Benutzer] ([id], [userid], [nachname], [vorname], [Anrede], [Bundesland], [gruppe], [Rechte], [allgroups], [password], [newpass], [PWDate], [logoncount], [Arbeitszeit], [Mo], [Di], [Mi], [Do], [Fr], [Sa], [So], [cMo], [cDi], [cMi], [cDo], [cFr], [CSa], [cSo], [Abrechnungsart], [maxueber], [autoueber], [KStand], [Phase], [Urlaubstage], [MinSchw], [arbeitszeitl], [aufschlagl], [feiertagl]) VALUES (1, N'admin', N'Administrator', N'System', N'', -1, 1, 2, 1, N'', N'', NULL, 0, N'40.00', N'08.00', N'08.00', N'08.00', N'08.00', N'08.00', N'', N'', 1, 1, 1, 1, 1, 0, 0, 0, N'', N'', N'00.00', 1, N'30', 0, 1, 1, 1);
SET IDENTITY_INSERT [Benutzer] OFF;

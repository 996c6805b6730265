INSERT INTO [DBVersion] ([DBVersion], [Versionsdatum]) VALUES (600, '2026-12-16T00:00:00');

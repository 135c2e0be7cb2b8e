<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ArticleToolsWindow</name>
    <message>
        <source>Your article:</source>
        <translation>Ihren Artikel bitte hier einfügen:</translation>
    </message>
    <message>
        <source>Paste from clipboard</source>
        <translation>von Zwischenablage holen</translation>
    </message>
    <message>
        <source>Mix sentence</source>
        <translation>Sätze mischen</translation>
    </message>
    <message>
        <source>Article statistics</source>
        <translation>Artikel Statistik</translation>
    </message>
    <message>
        <source>Word density</source>
        <translation>Wortdichte</translation>
    </message>
    <message>
        <source>Copy to clipboard</source>
        <translation>in Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>No segmentation</source>
        <translation>keine Abteilung</translation>
    </message>
    <message>
        <source>All</source>
        <translation>alle</translation>
    </message>
    <message>
        <source>How many sentence</source>
        <translation>Wieviel Sätze</translation>
    </message>
    <message>
        <source>MIX</source>
        <translation>mischen</translation>
    </message>
    <message>
        <source>Words:</source>
        <translation>Wörteranzahl:</translation>
    </message>
    <message>
        <source>Letters:</source>
        <translation>Zeichenanzahl:</translation>
    </message>
    <message>
        <source>Sentence:</source>
        <translation>Sätzeanzahl:</translation>
    </message>
    <message>
        <source>Lines:</source>
        <translation>Zeilen:</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>So that a mixed article still reads well, write every sentence so that it stands on its own. The advantage </source>
        <translation>Damit beim Sätze mischen der Artikel trozdem lesefähig bleibt, muss man jeden Satz eigenständig schreiben. Der Vorteil </translation>
    </message>
    <message>
        <source>is that one article can be used several times without filters finding it.</source>
        <translation>liegt darin, um einen Artikel so öfters verwenden zu können ohne das der Artikel von Filter gefunden wird.</translation>
    </message>
</context>
<context>
    <name>KeywordToolWindow</name>
    <message>
        <source>Keywords for mix:</source>
        <translation>Wörter zum mischen hier rein (pro Zeile ein Wort):</translation>
    </message>
    <message>
        <source>Result:</source>
        <translation>Ergebniss:</translation>
    </message>
    <message>
        <source>Mix</source>
        <translation>mischen</translation>
    </message>
    <message>
        <source>Paste from clipboard</source>
        <translation>von Zwischenablage holen</translation>
    </message>
    <message>
        <source>Copy to clipboard</source>
        <translation>in Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Double filter</source>
        <translation>doppelte Einträge filtern</translation>
    </message>
    <message>
        <source>No blank</source>
        <translation>ohne Leerzeichen</translation>
    </message>
</context>
<context>
    <name>LauncherWindow</name>
    <message>
        <source>Article - Tools</source>
        <translation>Artikel - Tools</translation>
    </message>
    <message>
        <source>Keyword - Tools</source>
        <translation>Suchwörter - Tools</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Send a mail</source>
        <translation>Mail senden</translation>
    </message>
    <message>
        <source>Morvane provides backlinks from German, English, Italian, French, Spanish and other directories

We specialise in creating backlinks from directories that help our customers to the best ranking and visibility on German, English, Italian, French, Spanish or any other international search engine. You will have backlinks from all important and relevant websites. Please write to us at %1.</source>
        <translation>Morvane bietet Backlinks aus deutschen, englischen, italienischen, französischen, spanischen und weiteren Webverzeichnissen

Unser Expertenteam erstellt hochwertige Backlinks, indem es maßgeschneiderte Texte mit den passenden Suchwörtern in den Webverzeichnissen platziert. Bei Fragen schreiben Sie uns einfach an %1.</translation>
    </message>
</context>
<context>
    <name>TextTools</name>
    <message>
        <source>There is not enough memory for this text.</source>
        <translation>Für diesen Text reicht der Arbeitsspeicher nicht aus.</translation>
    </message>
    <message>
        <source>This text is too large to process.</source>
        <translation>Dieser Text ist zu groß für die Verarbeitung.</translation>
    </message>
    <message>
        <source>%1 keywords make up to %2 lines, which need about %3 GB of memory; this computer has %4 GB. Mix fewer keywords at a time.</source>
        <translation>%1 Suchwörter ergeben bis zu %2 Zeilen, für die etwa %3 GB Arbeitsspeicher nötig wären; dieser Rechner hat %4 GB. Bitte mischen Sie weniger Suchwörter auf einmal.</translation>
    </message>
    <message>
        <source>Working…</source>
        <translation>Wird bearbeitet…</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ElementLinkSummary</name>
    <message>
        <source>Nevyplněný hostname...</source>
        <translation>Host name not filled in...</translation>
    </message>
</context>
<context>
    <name>LinkEditorDialog</name>
    <message>
        <source>Metalika</source>
        <translation>Copper</translation>
    </message>
    <message>
        <source>Optika</source>
        <translation>Fibre</translation>
    </message>
    <message>
        <source>Bezdrát</source>
        <translation>Wireless</translation>
    </message>
    <message>
        <source>EtherChannel</source>
        <translation>EtherChannel</translation>
    </message>
    <message>
        <source>Nepovolene znaky (mezera a pomlčka)...</source>
        <translation>Characters not allowed (space and dash)...</translation>
    </message>
</context>
<context>
    <name>LinkEditorToggle</name>
    <message>
        <source>Kliknuto 2x na stejný prvek...</source>
        <translation>The same element was clicked twice...</translation>
    </message>
</context>
<context>
    <name>SafeUnzip</name>
    <message>
        <source>Archiv nelze otevřít: %1</source>
        <translation>The archive cannot be opened: %1</translation>
    </message>
    <message>
        <source>Archiv obsahuje nepovolenou položku: %1</source>
        <translation>The archive holds an entry that is not allowed: %1</translation>
    </message>
    <message>
        <source>Archiv je poškozený: %1</source>
        <translation>The archive is damaged: %1</translation>
    </message>
    <message>
        <source>Složku %1 nelze vytvořit.</source>
        <translation>The folder %1 cannot be created.</translation>
    </message>
    <message>
        <source>Soubor %1 nelze rozbalit: %2</source>
        <translation>The file %1 cannot be unpacked: %2</translation>
    </message>
</context>
<context>
    <name>UserPrompts</name>
    <message>
        <source>Ano</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Ne</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>velmora</name>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>AP</source>
        <translation>AP</translation>
    </message>
    <message>
        <source>Firewall</source>
        <translation>Firewall</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>PC</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>NAS</source>
        <translation>NAS</translation>
    </message>
    <message>
        <source>Tiskárna</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>Kamera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Telefón</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Velikost</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Nepovolene znaky v hostname nebo IP (¬ a ;)...</source>
        <translation>Characters not allowed in the host name or IP (¬ and ;)...</translation>
    </message>
    <message>
        <source>Adresu %1 nelze otevřít v prohlížeči (jen http a https).</source>
        <translation>The address %1 cannot be opened in the browser (http and https only).</translation>
    </message>
    <message>
        <source>Export z Velmora</source>
        <translation>Export from Velmora</translation>
    </message>
    <message>
        <source>Obrázek nelze uložit do souboru %1: %2</source>
        <translation>The picture cannot be saved to the file %1: %2</translation>
    </message>
    <message>
        <source>Soubor %1 nelze uložit: obrázek lze uložit jen jako .jpg, .bmp nebo .png.</source>
        <translation>The file %1 cannot be saved: a picture can only be saved as .jpg, .bmp or .png.</translation>
    </message>
    <message>
        <source>Soubor „%1“ nelze uložit: %2</source>
        <translation>The file “%1” cannot be saved: %2</translation>
    </message>
    <message>
        <source>Soubor nelze otevřít.</source>
        <translation>The file cannot be opened.</translation>
    </message>
    <message>
        <source>Soubor „%1“ je příliš velký na to, aby byl mapou.</source>
        <translation>The file “%1” is too large to be a map.</translation>
    </message>
    <message>
        <source>Soubor „%1“ nelze přečíst: %2</source>
        <translation>The file “%1” cannot be read: %2</translation>
    </message>
    <message>
        <source>Mapu ze souboru „%1“ nelze uložit do tabulek: %2</source>
        <translation>The map from the file “%1” cannot be stored in the tables: %2</translation>
    </message>
</context>
<context>
    <name>velmora::DocumentState</name>
    <message>
        <source>Velmora2 - nová mapa</source>
        <translation>Velmora2 - new map</translation>
    </message>
</context>
<context>
    <name>velmora::ElementDialog</name>
    <message>
        <source>Editace</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Hostname:</source>
        <translation>Host name:</translation>
    </message>
    <message>
        <source>IP adresa:</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>URL:</source>
        <translation>URL:</translation>
    </message>
    <message>
        <source>Typ prvku</source>
        <translation>Element kind</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>nadpis</source>
        <translation>caption</translation>
    </message>
    <message>
        <source>Uložit</source>
        <comment>Ssave</comment>
        <translation>Save</translation>
    </message>
    <message>
        <source>Smazat prvek</source>
        <translation>Delete element</translation>
    </message>
    <message>
        <source>Otevřít</source>
        <comment>Sopen</comment>
        <translation>Open</translation>
    </message>
    <message>
        <source>Propoje</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>SSH</source>
        <translation>SSH</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Prvek %1 nelze uložit.</source>
        <translation>The element %1 cannot be saved.</translation>
    </message>
</context>
<context>
    <name>velmora::IcmpEngine</name>
    <message>
        <source>Ping nelze odeslat: systém tomuto programu nepovoluje ICMP socket (%1).
Povolte nepřivilegovaný ping pro svou skupinu, např. „sudo sysctl -w net.ipv4.ping_group_range=&quot;0 2147483647&quot;“ (trvale v /etc/sysctl.d/), nebo dejte programu schopnost CAP_NET_RAW: „sudo setcap cap_net_raw+ep Velmora2“.</source>
        <translation>Ping cannot be sent: the system does not allow this program an ICMP socket (%1).
Allow unprivileged ping for your group, e.g. “sudo sysctl -w net.ipv4.ping_group_range=&quot;0 2147483647&quot;” (permanently in /etc/sysctl.d/), or give the program the CAP_NET_RAW capability: “sudo setcap cap_net_raw+ep Velmora2”.</translation>
    </message>
</context>
<context>
    <name>velmora::LinkEditorDialog</name>
    <message>
        <source>Propoje</source>
        <comment>Sform5title</comment>
        <translation>Links</translation>
    </message>
    <message>
        <source>Prvek nemá hostname</source>
        <translation>The element has no host name</translation>
    </message>
    <message>
        <source>Uložit</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Lokální interface</source>
        <translation>Local interface</translation>
    </message>
    <message>
        <source>Typ propoje</source>
        <translation>Link kind</translation>
    </message>
    <message>
        <source>Vzdálený interface</source>
        <translation>Remote interface</translation>
    </message>
    <message>
        <source>Vzdálený prvek</source>
        <translation>Remote element</translation>
    </message>
    <message>
        <source>Propoje prvku nelze uložit.</source>
        <translation>The element&apos;s links cannot be saved.</translation>
    </message>
</context>
<context>
    <name>velmora::MainWindow</name>
    <message>
        <source>Soubor</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Úpravy</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Zobrazení</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Hledat</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Nástroje</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Nápověda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Nový</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Otevřít</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Uložit</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Uložit jako</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Ukončit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Vrátit zpět</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Zoom +</source>
        <translation>Zoom +</translation>
    </message>
    <message>
        <source>Zoom -</source>
        <translation>Zoom -</translation>
    </message>
    <message>
        <source>Rastr</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation>Host name</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Lišta prvků</source>
        <translation>Element palette</translation>
    </message>
    <message>
        <source>Adresář kde je umístěn program musí být zapisovatelný.</source>
        <translation>The program&apos;s folder must be writable.</translation>
    </message>
    <message>
        <source>Propojit</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>IP nebo jméno</source>
        <translation>IP or name</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Online nápověda</source>
        <translation>Online help</translation>
    </message>
    <message>
        <source>Zkontrolovat aktualizace</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>O Velmora</source>
        <translation>About Velmora</translation>
    </message>
    <message>
        <source>Velmora %1 · autor: tým Velmora, podpora@velmora.example</source>
        <translation>Velmora %1 · by the Velmora team, podpora@velmora.example</translation>
    </message>
    <message>
        <source>Jazyk</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Ping 1x</source>
        <translation>Ping once</translation>
    </message>
    <message>
        <source>Ping nonstop</source>
        <translation>Ping nonstop</translation>
    </message>
    <message>
        <source>Ping rozsahu</source>
        <translation>Range ping</translation>
    </message>
    <message>
        <source>SSH</source>
        <translation>SSH</translation>
    </message>
    <message>
        <source>TraceRoute</source>
        <translation>TraceRoute</translation>
    </message>
</context>
<context>
    <name>velmora::MapFileCommands</name>
    <message>
        <source>All kavix (*.kavix *.csv);;Kavix (*.kavix);;CSV files (*.csv)</source>
        <translation>All kavix (*.kavix *.csv);;Kavix (*.kavix);;CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Kavix (*.kavix);;CSV files (*.csv)</source>
        <translation>Kavix (*.kavix);;CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Mapu nelze uložit do souboru %1: %2</source>
        <translation>The map cannot be saved to the file %1: %2</translation>
    </message>
    <message>
        <source>Uložit</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Chcete uložit změny?</source>
        <translation>Do you want to save the changes?</translation>
    </message>
    <message>
        <source>Nebyl vybrán žádný soubor.</source>
        <translation>No file was chosen.</translation>
    </message>
    <message>
        <source>Soubor nelze otevřít.</source>
        <translation>The file cannot be opened.</translation>
    </message>
</context>
<context>
    <name>velmora::MapTables</name>
    <message>
        <source>Prvek vlastnící propoj neexistuje.</source>
        <translation>The element that owns the link does not exist.</translation>
    </message>
    <message>
        <source>Složku „%1“ nelze vytvořit.</source>
        <translation>The folder “%1” cannot be created.</translation>
    </message>
    <message>
        <source>Soubor „%1“ nelze přepsat.</source>
        <translation>The file “%1” cannot be overwritten.</translation>
    </message>
    <message>
        <source>Tabulku prvků nelze vytvořit: %1</source>
        <translation>The element table cannot be created: %1</translation>
    </message>
    <message>
        <source>Tabulku propojů nelze vytvořit: %1</source>
        <translation>The link table cannot be created: %1</translation>
    </message>
    <message>
        <source>Tabulky mapy nelze vytvořit ve složce „%1“: %2</source>
        <translation>The map tables cannot be created in the folder “%1”: %2</translation>
    </message>
    <message>
        <source>Tabulky mapy nejsou otevřené.</source>
        <translation>The map tables are not open.</translation>
    </message>
</context>
<context>
    <name>velmora::PaletteStrip</name>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>AP</source>
        <translation>AP</translation>
    </message>
    <message>
        <source>Firewall</source>
        <translation>Firewall</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>PC</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>NAS</source>
        <translation>NAS</translation>
    </message>
    <message>
        <source>tiskárna</source>
        <translation>printer</translation>
    </message>
    <message>
        <source>kamera</source>
        <translation>camera</translation>
    </message>
    <message>
        <source>telefon</source>
        <translation>phone</translation>
    </message>
</context>
<context>
    <name>velmora::Parser</name>
    <message>
        <source>Chyba na řádku %1 ve sloupci %2 (%3): chybí celé číslo.</source>
        <translation>Error on line %1 in column %2 (%3): a whole number is missing.</translation>
    </message>
    <message>
        <source>Chyba na řádku %1 ve sloupci %2 (%3): „%4“ není celé číslo.</source>
        <translation>Error on line %1 in column %2 (%3): “%4” is not a whole number.</translation>
    </message>
    <message>
        <source>Chyba na řádku %1 ve sloupci 1 (ID): prvek s ID %2 už v mapě je.</source>
        <translation>Error on line %1 in column 1 (ID): the map already has an element with ID %2.</translation>
    </message>
    <message>
        <source>Chyba na řádku %1 ve sloupci 2 (Jmeno): chybí jméno prvku.</source>
        <translation>Error on line %1 in column 2 (Jmeno): the element&apos;s name is missing.</translation>
    </message>
    <message>
        <source>Chyba na řádku %1 ve sloupci 2 (Jmeno): prvek se jménem „%2“ už v mapě je.</source>
        <translation>Error on line %1 in column 2 (Jmeno): the map already has an element named “%2”.</translation>
    </message>
</context>
<context>
    <name>velmora::PictureExportCommand</name>
    <message>
        <source>Obrázek nelze uložit do souboru %1: mapa není zobrazena.</source>
        <translation>The picture cannot be saved to the file %1: the map is not shown.</translation>
    </message>
</context>
<context>
    <name>velmora::PingController</name>
    <message>
        <source>Nonstop ping vypnut.</source>
        <translation>Nonstop ping off.</translation>
    </message>
    <message>
        <source>Nonstop ping zapnut.</source>
        <translation>Nonstop ping on.</translation>
    </message>
</context>
<context>
    <name>velmora::RangePingDialog</name>
    <message>
        <source>Ping rozsahu</source>
        <translation>Range ping</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Maska</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>Ping</source>
        <translation>Ping</translation>
    </message>
    <message>
        <source>Označit vše</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Přidat označené jako</source>
        <translation>Add the selected as</translation>
    </message>
    <message>
        <source>Zavřít a zobrazit</source>
        <translation>Close and show</translation>
    </message>
    <message>
        <source>Router</source>
        <translation>Router</translation>
    </message>
    <message>
        <source>Switch</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>AP</source>
        <translation>AP</translation>
    </message>
    <message>
        <source>Firewall</source>
        <translation>Firewall</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>Cloud</source>
        <translation>Cloud</translation>
    </message>
    <message>
        <source>PC</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>NAS</source>
        <translation>NAS</translation>
    </message>
    <message>
        <source>Tiskárna</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>Kamera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Telefon</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Odznačit vše</source>
        <translation>Deselect all</translation>
    </message>
    <message>
        <source>Některé tyto IP adresy jsou již ve frontě pro přidání nebo na mapě. Nepřidávám znovu.</source>
        <translation>Some of these IP addresses are already queued for adding or on the map. Not adding them again.</translation>
    </message>
</context>
<context>
    <name>velmora::SearchDialog</name>
    <message>
        <source>Hledat</source>
        <comment>Sform7title</comment>
        <translation>Search</translation>
    </message>
    <message>
        <source>Hledat</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Nalezeno</source>
        <translation>Found</translation>
    </message>
    <message>
        <source>Vybraný označit</source>
        <translation>Select the chosen one</translation>
    </message>
</context>
<context>
    <name>velmora::SshLauncher</name>
    <message>
        <source>„%1“ není IP adresa ani název hostitele, SSH proto nespouštím.</source>
        <translation>“%1” is neither an IP address nor a host name, so SSH is not started.</translation>
    </message>
    <message>
        <source>Nelze připravit předání hesla terminálu: %1</source>
        <translation>The password cannot be prepared for the terminal: %1</translation>
    </message>
    <message>
        <source>Program PuTTY nebyl nalezen: ve složce programu chybí „ext/putty“ a putty není ani v PATH.</source>
        <translation>PuTTY was not found: the program folder has no “ext/putty” and putty is not on the PATH either.</translation>
    </message>
    <message>
        <source>Program PuTTY (%1) nelze spustit.</source>
        <translation>PuTTY (%1) cannot be started.</translation>
    </message>
</context>
<context>
    <name>velmora::UpdateCheck</name>
    <message>
        <source>Nelze zkontrolovat.</source>
        <translation>Cannot check.</translation>
    </message>
    <message>
        <source>Máte aktuální verzi.</source>
        <translation>You have the current version.</translation>
    </message>
    <message>
        <source>Aktualizace</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Stáhnout novou verzi a restartovat aplikaci?</source>
        <translation>Download the new version and restart the application?</translation>
    </message>
    <message>
        <source>Chyba při stahování.</source>
        <translation>Download error.</translation>
    </message>
    <message>
        <source>Program %1 nelze spustit.</source>
        <translation>The program %1 cannot be started.</translation>
    </message>
</context>
<context>
    <name>velmora::UpdateSequence</name>
    <message>
        <source>Čekám na ukončení hlavního programu (%1s).</source>
        <translation>Waiting for the main program to end (%1 s).</translation>
    </message>
    <message>
        <source>Stahování nové verze.</source>
        <translation>Downloading the new version.</translation>
    </message>
    <message>
        <source>Rozbalování nové verze.</source>
        <translation>Unpacking the new version.</translation>
    </message>
    <message>
        <source>Archiv neobsahuje složku Velmora.</source>
        <translation>The archive has no Velmora folder.</translation>
    </message>
    <message>
        <source>Kopírování souborů.</source>
        <translation>Copying files.</translation>
    </message>
    <message>
        <source>Mazaní souborů.</source>
        <translation>Deleting files.</translation>
    </message>
    <message>
        <source>Aktualizace se nezdařila.</source>
        <translation>The update failed.</translation>
    </message>
    <message>
        <source>Aktualizace OK.</source>
        <translation>Update OK.</translation>
    </message>
</context>
<context>
    <name>velmora::UpdaterWindow</name>
    <message>
        <source>Zavřít</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Program %1 nelze spustit.</source>
        <translation>The program %1 cannot be started.</translation>
    </message>
</context>
</TS>

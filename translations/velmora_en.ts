<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CdpAnswerNotice</name>
    <message>
        <source>Zařízení %1 odmítlo přihlášení; zkontrolujte jméno a heslo.</source>
        <translation>The device %1 refused the login; check the user name and password.</translation>
    </message>
    <message>
        <source>Program plink se k zařízení %1 nepřipojil (%2).</source>
        <translation>plink did not connect to the device %1 (%2).</translation>
    </message>
</context>
<context>
    <name>ElementDialog</name>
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
        <source>Adresu %1 nelze otevřít v prohlížeči (jen http a https).</source>
        <translation>The address %1 cannot be opened in the browser (http and https only).</translation>
    </message>
    <message>
        <source>Hostname obsahuje nepovolené znaky (¬ nebo ;).</source>
        <translation>The host name contains characters that are not allowed (¬ or ;).</translation>
    </message>
    <message>
        <source>IP adresa obsahuje nepovolené znaky (¬ nebo ;).</source>
        <translation>The IP address contains characters that are not allowed (¬ or ;).</translation>
    </message>
    <message>
        <source>Text obsahuje nepovolené znaky (¬ nebo ;).</source>
        <translation>The text contains characters that are not allowed (¬ or ;).</translation>
    </message>
    <message>
        <source>URL obsahuje nepovolené znaky (mezeru nebo ;).</source>
        <translation>The URL contains characters that are not allowed (a space or ;).</translation>
    </message>
    <message>
        <source>„%1“ není typ prvku. Vyberte typ ze seznamu.</source>
        <translation>“%1” is not a device type. Choose a type from the list.</translation>
    </message>
</context>
<context>
    <name>ElementLinkSummary</name>
    <message>
        <source>Nevyplněný hostname...</source>
        <translation>Host name not filled in...</translation>
    </message>
</context>
<context>
    <name>FileErrorReason</name>
    <message>
        <source>soubor nebo složka neexistuje</source>
        <translation>the file or folder does not exist</translation>
    </message>
    <message>
        <source>část cesty není složka</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>na tomto místě je složka</source>
        <translation>there is a folder at this place</translation>
    </message>
    <message>
        <source>chybí oprávnění</source>
        <translation>permission is missing</translation>
    </message>
    <message>
        <source>operace není povolena</source>
        <translation>the operation is not permitted</translation>
    </message>
    <message>
        <source>disk je jen pro čtení</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>na disku není místo</source>
        <translation>there is no space left on the disk</translation>
    </message>
    <message>
        <source>byla překročena kvóta disku</source>
        <translation>the disk quota has been exceeded</translation>
    </message>
    <message>
        <source>soubor je příliš velký</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>chyba při čtení nebo zápisu na disk</source>
        <translation>an error occurred while reading from or writing to the disk</translation>
    </message>
    <message>
        <source>název souboru je příliš dlouhý</source>
        <translation>the file name is too long</translation>
    </message>
    <message>
        <source>soubor používá jiný program</source>
        <translation>another program is using the file</translation>
    </message>
    <message>
        <source>je otevřeno příliš mnoho souborů</source>
        <translation>too many files are open</translation>
    </message>
    <message>
        <source>cesta obsahuje smyčku odkazů</source>
        <translation>the path contains a loop of links</translation>
    </message>
    <message>
        <source>soubor je chráněn proti zápisu</source>
        <translation>the file is write-protected</translation>
    </message>
    <message>
        <source>chyba při čtení</source>
        <translation>read error</translation>
    </message>
    <message>
        <source>chyba při zápisu</source>
        <translation>write error</translation>
    </message>
    <message>
        <source>nedostatek místa na disku nebo paměti</source>
        <translation>not enough disk space or memory</translation>
    </message>
    <message>
        <source>soubor nelze nahradit</source>
        <translation>the file cannot be replaced</translation>
    </message>
    <message>
        <source>soubor nelze otevřít</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>je to zařízení, ne soubor</source>
        <translation>it is a device, not a file</translation>
    </message>
    <message>
        <source>je to roura (FIFO), ne soubor</source>
        <translation>it is a pipe (FIFO), not a file</translation>
    </message>
    <message>
        <source>je to soket, ne soubor</source>
        <translation>it is a socket, not a file</translation>
    </message>
    <message>
        <source>není to obyčejný soubor</source>
        <translation>it is not a regular file</translation>
    </message>
</context>
<context>
    <name>InstallCopy</name>
    <message>
        <source>Nová verze obsahuje symbolický odkaz %1.</source>
        <translation>The new version contains the symbolic link %1.</translation>
    </message>
    <message>
        <source>V instalaci je symbolický odkaz %1; aktualizace přes něj nezapisuje.</source>
        <translation>The installation contains the symbolic link %1; the update does not write through it.</translation>
    </message>
    <message>
        <source>Složku %1 nelze vytvořit.</source>
        <translation>The folder %1 cannot be created.</translation>
    </message>
    <message>
        <source>%1 v instalaci není složka.</source>
        <translation>%1 in the installation is not a folder.</translation>
    </message>
    <message>
        <source>Nová verze obsahuje zvláštní soubor %1.</source>
        <translation>The new version contains the special file %1.</translation>
    </message>
    <message>
        <source>%1 v instalaci je složka, ne soubor.</source>
        <translation>%1 in the installation is a folder, not a file.</translation>
    </message>
    <message>
        <source>Soubor %1 nelze zapsat: %2</source>
        <translation>The file %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>Soubor %1 nelze nahradit: %2</source>
        <translation>The file %1 cannot be replaced: %2</translation>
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
        <source>Nepovolené znaky: mezera, „-“ a „;“.</source>
        <translation>Characters not allowed: space, “-” and “;”.</translation>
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
    <name>LimitedDownload</name>
    <message>
        <source>Server posílá %1 bajtů, smí nejvýše %2.</source>
        <translation>The server sends %1 bytes; at most %2 are allowed.</translation>
    </message>
    <message>
        <source>Server posílá víc než %1 bajtů.</source>
        <translation>The server sends more than %1 bytes.</translation>
    </message>
    <message>
        <source>Server přestal posílat data (%1 s nepřišlo nic).</source>
        <translation>The server stopped sending data (nothing arrived for %1 s).</translation>
    </message>
</context>
<context>
    <name>MapExport</name>
    <message>
        <source>Mapu nelze exportovat do souboru %1: %2</source>
        <translation>The map cannot be exported to the file %1: %2</translation>
    </message>
    <message>
        <source>mapu nelze vykreslit</source>
        <translation>the map cannot be drawn</translation>
    </message>
</context>
<context>
    <name>MapFile</name>
    <message>
        <source>soubor je větší než 512 MB, takže nemůže být mapou</source>
        <translation>the file is larger than 512 MB, so it cannot be a map</translation>
    </message>
    <message>
        <source>na řádku %1 ve sloupci %2 (%3) chybí celé číslo</source>
        <translation>on line %1 in column %2 (%3) a whole number is missing</translation>
    </message>
    <message>
        <source>na řádku %1 ve sloupci %2 (%3) je „%4“ místo celého čísla</source>
        <translation>on line %1 in column %2 (%3) there is “%4” instead of a whole number</translation>
    </message>
    <message>
        <source>na řádku %1 ve sloupci 1 (ID) je ID %2, které už má jiný prvek</source>
        <translation>on line %1 in column 1 (ID) there is the ID %2, which another element already has</translation>
    </message>
    <message>
        <source>na řádku %1 ve sloupci 2 (Jmeno) chybí jméno prvku</source>
        <translation>on line %1 in column 2 (Jmeno) the element&apos;s name is missing</translation>
    </message>
    <message>
        <source>na řádku %1 ve sloupci 2 (Jmeno) je jméno „%2“, které už má jiný prvek</source>
        <translation>on line %1 in column 2 (Jmeno) there is the name “%2”, which another element already has</translation>
    </message>
    <message>
        <source>Mapu nelze uložit do souboru „%1“: tabulky mapy nelze přečíst.</source>
        <translation>The map cannot be saved to the file “%1”: the map&apos;s tables cannot be read.</translation>
    </message>
    <message>
        <source>Mapu nelze uložit do souboru „%1“: %2.</source>
        <translation>The map cannot be saved to the file “%1”: %2.</translation>
    </message>
    <message>
        <source>Mapu ze souboru „%1“ nelze otevřít: %2.</source>
        <translation>The map from the file “%1” cannot be opened: %2.</translation>
    </message>
    <message>
        <source>Soubor nelze otevřít.</source>
        <translation>The file cannot be opened.</translation>
    </message>
    <message>
        <source>mapu nelze zapsat do pracovních tabulek</source>
        <translation>the map cannot be written to the working tables</translation>
    </message>
</context>
<context>
    <name>MapTables</name>
    <message>
        <source>Mapa je plná: všech 31 999 čísel prvků je obsazeno, další prvek už nelze přidat.</source>
        <translation>The map is full: all 31,999 element numbers are taken, no further element can be added.</translation>
    </message>
</context>
<context>
    <name>PasswordVault</name>
    <message>
        <source>Hlavní heslo nelze zpracovat (chybí paměť nebo knihovna libsodium).</source>
        <translation>The master password cannot be processed (memory or the libsodium library is missing).</translation>
    </message>
    <message>
        <source>Hlavní heslo mezitím změnil jiný spuštěný Velmora2; nic nebylo uloženo. Odemkněte správce hesel znovu platným hlavním heslem.</source>
        <translation>Another running Velmora2 has changed the master password in the meantime; nothing was saved. Unlock the password manager again with the current master password.</translation>
    </message>
    <message>
        <source>Název účtu nesmí být prázdný.</source>
        <translation>The account name must not be empty.</translation>
    </message>
    <message>
        <source>Název účtu nesmí obsahovat znaky „[“ a „]“.</source>
        <translation>The account name must not contain the characters “[” and “]”.</translation>
    </message>
    <message>
        <source>Název účtu nesmí obsahovat konec řádku.</source>
        <translation>The account name must not contain a line break.</translation>
    </message>
    <message>
        <source>Jméno nesmí být prázdné.</source>
        <translation>The user name must not be empty.</translation>
    </message>
    <message>
        <source>Jméno nesmí obsahovat konec řádku.</source>
        <translation>The user name must not contain a line break.</translation>
    </message>
    <message>
        <source>Je třeba něco vyplnit</source>
        <translation>Something has to be filled in</translation>
    </message>
    <message>
        <source>Název účtu nesmí obsahovat znaky „[“ a „]“ a žádný údaj nesmí obsahovat konec řádku.</source>
        <translation>The account name must not contain the characters “[” and “]”, and no entry may contain a line break.</translation>
    </message>
</context>
<context>
    <name>PictureExport</name>
    <message>
        <source>Export z Velmora</source>
        <translation>Export from Velmora</translation>
    </message>
    <message>
        <source>obrázek nelze zakódovat</source>
        <translation>the picture cannot be encoded</translation>
    </message>
    <message>
        <source>Obrázek nelze uložit do souboru %1: %2</source>
        <translation>The picture cannot be saved to the file %1: %2</translation>
    </message>
    <message>
        <source>Soubor %1 nelze uložit: mapu lze exportovat jen jako .jpg, .bmp, .png, .svg, .pdf, .drawio nebo .graphml.</source>
        <translation>The file %1 cannot be saved: the map can only be exported as .jpg, .bmp, .png, .svg, .pdf, .drawio or .graphml.</translation>
    </message>
</context>
<context>
    <name>RemoteAnswerNotice</name>
    <message>
        <source>„%1“ není IP adresa ani název hostitele, příkaz proto nebyl odeslán.</source>
        <translation>“%1” is neither an IP address nor a host name, so the command was not sent.</translation>
    </message>
    <message>
        <source>Klíč SSH zařízení %1 se změnil a neodpovídá klíči, který si PuTTY uložil. Může to znamenat, že se mezi vás a zařízení někdo vložil, proto se program nepřipojil.

Ověřte u správce zařízení, že nový klíč je správný. Teprve potom odstraňte starý klíč: smažte řádek obsahující „:%1“ ze souboru %2 (nebo se k zařízení jednou připojte programem PuTTY a změnu klíče potvrďte).</source>
        <translation>The SSH key of the device %1 has changed and does not match the key that PuTTY stored. This may mean that someone has placed themselves between you and the device, so the program did not connect.

Check with the device&apos;s administrator that the new key is correct. Only then remove the old key: delete the line containing “:%1” from the file %2 (or connect to the device once with PuTTY and confirm the key change).</translation>
    </message>
    <message>
        <source>Program plink nelze spustit: ve složce programu chybí „ext/plink“ a plink není ani v PATH.</source>
        <translation>The program plink cannot be started: “ext/plink” is missing from the program folder and plink is not in the PATH either.</translation>
    </message>
    <message>
        <source>Zařízení %1 neodpovědělo celé v časovém limitu; jeho odpověď je neúplná.</source>
        <translation>The device %1 did not answer in full within the time limit; its answer is incomplete.</translation>
    </message>
    <message>
        <source>Klíč SSH zařízení %1 není uložen a nepodařilo se ho uložit, proto se program nepřipojil.</source>
        <translation>The SSH key of the device %1 is not stored and could not be stored, so the program did not connect.</translation>
    </message>
    <message>
        <source>Zařízení %1 nepřijalo uživatelské jméno nebo heslo.</source>
        <translation>The device %1 did not accept the user name or password.</translation>
    </message>
    <message>
        <source>Zařízení %1 odmítlo přihlášení: nenabízí přihlášení heslem.</source>
        <translation>The device %1 refused the login: it offers no login with a password.</translation>
    </message>
    <message>
        <source>Zařízení %1 odmítlo spojení: na portu SSH nic nenaslouchá.</source>
        <translation>The device %1 refused the connection: nothing listens on the SSH port.</translation>
    </message>
    <message>
        <source>Zařízení %1 není dosažitelné.</source>
        <translation>The device %1 cannot be reached.</translation>
    </message>
    <message>
        <source>Spojení se zařízením %1 selhalo: %2</source>
        <translation>The connection to the device %1 failed: %2</translation>
    </message>
    <message>
        <source>Odpověď zařízení %1 přesáhla povolenou velikost, proto bylo spojení ukončeno; odpověď je neúplná.</source>
        <translation>The answer of the device %1 exceeded the allowed size, so the connection was ended; the answer is incomplete.</translation>
    </message>
    <message>
        <source>Zařízení %1 neodpovědělo v časovém limitu.</source>
        <translation>The device %1 did not answer within the time limit.</translation>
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
    <name>TraceRoute</name>
    <message>
        <source>Název hostu nelze přeložit na adresu.</source>
        <translation>The host name cannot be resolved to an address.</translation>
    </message>
    <message>
        <source>Trasu odmítl už tento počítač: %1.</source>
        <translation>This computer itself refused the route: %1.</translation>
    </message>
    <message>
        <source>Cíl je nedosažitelný: %1 hlásí, že k hostu nevede cesta.</source>
        <translation>The destination is unreachable: %1 reports that there is no route to the host.</translation>
    </message>
    <message>
        <source>Trasování k hostu %1</source>
        <translation>Tracing route to %1</translation>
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
    <message>
        <source>Uložit</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Chcete uložit změny?</source>
        <translation>Do you want to save the changes?</translation>
    </message>
    <message>
        <source>Zrušit</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Soubor „%1“ byl mezitím změněn jiným programem. Přepsat?</source>
        <translation>The file “%1” has been changed by another program meanwhile. Overwrite it?</translation>
    </message>
    <message>
        <source>Uložit jako</source>
        <translation>Save as</translation>
    </message>
</context>
<context>
    <name>velmora::CdpWindow</name>
    <message>
        <source>CDP</source>
        <comment>Sform9title</comment>
        <translation>CDP</translation>
    </message>
    <message>
        <source>Prvek</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Propoje</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Návrhy</source>
        <translation>Proposals</translation>
    </message>
    <message>
        <source>Označené návrhy akceptovat</source>
        <translation>Accept the ticked proposals</translation>
    </message>
    <message>
        <source>Čtu sousedy z %1…</source>
        <translation>Reading the neighbours of %1…</translation>
    </message>
    <message>
        <source>Nic nenalezeno nebo se nedá na prvek připojit.</source>
        <translation>Nothing found, or cannot connect to the device.</translation>
    </message>
</context>
<context>
    <name>velmora::CredentialBoxes</name>
    <message>
        <source>Připojit</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Správce hesel</source>
        <translation>Password manager</translation>
    </message>
    <message>
        <source>Jméno</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>Heslo</source>
        <translation>Password</translation>
    </message>
</context>
<context>
    <name>velmora::DocumentState</name>
    <message>
        <source>Velmora2 - nová mapa</source>
        <translation>Velmora2 - new map</translation>
    </message>
    <message>
        <source>Velmora2 - obnovená mapa</source>
        <translation>Velmora2 - recovered map</translation>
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
        <translation>Device type</translation>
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
    <message>
        <source>CDP</source>
        <translation>CDP</translation>
    </message>
</context>
<context>
    <name>velmora::HwReportWindow</name>
    <message>
        <source>HW report</source>
        <comment>Sform13title</comment>
        <translation>HW report</translation>
    </message>
    <message>
        <source>Popis</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Uložit</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>CSV soubory (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Soubor %1 nelze uložit: %2</source>
        <translation>The file %1 cannot be saved: %2</translation>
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
        <translation>Link type</translation>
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
    <name>velmora::MacSearchWindow</name>
    <message>
        <source>Hledat HUB</source>
        <comment>Sform14title2</comment>
        <translation>Find hubs</translation>
    </message>
    <message>
        <source>Hledat MAC</source>
        <comment>Sform14title</comment>
        <translation>Find MAC addresses</translation>
    </message>
    <message>
        <source>Najít</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Připojit</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Dokončeno</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Adresy MAC ze zařízení %1 nejsou zobrazeny, protože seznam jeho portů není úplný.</source>
        <translation>The MAC addresses of the device %1 are not shown because its list of ports is incomplete.</translation>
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
        <source>Přizpůsobit oknu</source>
        <translation>Fit to window</translation>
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
        <translation>Continuous ping</translation>
    </message>
    <message>
        <source>Ping rozsahu</source>
        <translation>Ping sweep</translation>
    </message>
    <message>
        <source>SSH</source>
        <translation>SSH</translation>
    </message>
    <message>
        <source>TraceRoute</source>
        <translation>TraceRoute</translation>
    </message>
    <message>
        <source>CDP</source>
        <translation>CDP</translation>
    </message>
    <message>
        <source>Switch status</source>
        <translation>Switch status</translation>
    </message>
    <message>
        <source>MAC adresy</source>
        <translation>MAC addresses</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>HUB</source>
        <translation>HUB</translation>
    </message>
    <message>
        <source>HW report</source>
        <translation>HW report</translation>
    </message>
    <message>
        <source>Propojit: vyberte druhý prvek pro „%1“ (Esc zruší).</source>
        <translation>Link: choose the second element for “%1” (Esc cancels).</translation>
    </message>
    <message>
        <source>Správce hesel</source>
        <translation>Password manager</translation>
    </message>
    <message>
        <source>Složku „%1“ pro pracovní tabulky nelze vytvořit.</source>
        <translation>The folder “%1” for the working tables cannot be created.</translation>
    </message>
    <message>
        <source>Obnovit neuloženou mapu z předchozího spuštění?</source>
        <translation>Recover the unsaved map from the previous run?</translation>
    </message>
    <message>
        <source>Mapu nelze obnovit: %1</source>
        <translation>The map cannot be recovered: %1</translation>
    </message>
    <message>
        <source>Aktualizace tohoto programu instaluje správce balíčků systému (například apt).</source>
        <translation>Updates of this program are installed by the system&apos;s package manager (for example apt).</translation>
    </message>
    <message>
        <source>Pracovní tabulky ve složce „%1“ nelze zapsat (%2), poslední změna mapy se proto neprovedla; mapu můžete uložit jinam příkazem „Uložit jako“.</source>
        <translation>The working tables in the folder “%1” cannot be written (%2), so the last change of the map was not made; you can save the map elsewhere with “Save as”.</translation>
    </message>
    <message>
        <source>Rozhraní</source>
        <translation>Interfaces</translation>
    </message>
    <message>
        <source>Trasování k %1 běží…</source>
        <translation>Tracing the route to %1…</translation>
    </message>
    <message>
        <source>Stav portů umí ukázat jen prvek typu Switch. Typ prvku změníte v jeho vlastnostech.</source>
        <translation>Port status can only be shown for a device of the type Switch. You can change the device type in its properties.</translation>
    </message>
    <message>
        <source>Události</source>
        <translation>Events</translation>
    </message>
    <message>
        <source>Historie pingu</source>
        <translation>Ping history</translation>
    </message>
    <message>
        <source>Historii pingu nelze zapsat do „%1“: %2</source>
        <translation>The ping history cannot be written to “%1”: %2</translation>
    </message>
    <message>
        <source>Historii pingu nelze otevřít v „%1“: %2</source>
        <translation>The ping history cannot be opened in “%1”: %2</translation>
    </message>
    <message>
        <source>Nápověda %1 chybí.</source>
        <translation>The help page %1 is missing.</translation>
    </message>
    <message>
        <source>Zmapovat síť…</source>
        <translation>Discover network…</translation>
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
        <source>Nebyl vybrán žádný soubor.</source>
        <translation>No file was chosen.</translation>
    </message>
    <message>
        <source>Soubor nelze otevřít.</source>
        <translation>The file cannot be opened.</translation>
    </message>
    <message>
        <source>Mapu nelze uložit do souboru „%1“: %2. Uložit ji jinam?</source>
        <translation>The map cannot be saved to the file “%1”: %2. Save it elsewhere?</translation>
    </message>
    <message>
        <source>Mapu ze souboru „%1“ nelze otevřít: %2.</source>
        <translation>The map from the file “%1” cannot be opened: %2.</translation>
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
    <message>
        <source>Prvek nemá ID.</source>
        <translation>The element has no ID.</translation>
    </message>
    <message>
        <source>Tabulky mapy nelze přečíst.</source>
        <translation>The map&apos;s tables cannot be read.</translation>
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
    <name>velmora::PasswordManagerDialog</name>
    <message>
        <source>Správce hesel</source>
        <translation>Password manager</translation>
    </message>
    <message>
        <source>Hlavní heslo</source>
        <translation>Master password</translation>
    </message>
    <message>
        <source>Zkopírovat</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Uložit/Použít</source>
        <translation>Save/Use</translation>
    </message>
    <message>
        <source>Použít i pro SSH</source>
        <translation>Use for SSH too</translation>
    </message>
    <message>
        <source>Název účtu</source>
        <translation>Account name</translation>
    </message>
    <message>
        <source>Jméno</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Heslo</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Založit</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Odemknout</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>Změnit</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Nastavení nelze uložit do souboru settings.ini: %1</source>
        <translation>The settings cannot be saved to the file settings.ini: %1</translation>
    </message>
    <message>
        <source>Chcete změnit vyplněné heslo jako hlavní heslo pro odemknutí správce hesel?</source>
        <translation>Do you want to make the entered password the new master password that unlocks the password manager?</translation>
    </message>
    <message>
        <source>Chcete nastavit vyplněné heslo jako hlavní heslo pro odemknutí správce hesel?</source>
        <translation>Do you want to set the entered password as the master password that unlocks the password manager?</translation>
    </message>
    <message>
        <source>Uložené heslo účtu „%1“ je poškozené (soubor settings.ini byl zřejmě upraven ručně) a nelze ho přečíst. Zadejte heslo znovu a účet uložte.</source>
        <translation>The stored password of the account “%1” is damaged (the file settings.ini was probably edited by hand) and cannot be read. Enter the password again and save the account.</translation>
    </message>
    <message>
        <source>Je třeba něco vyplnit</source>
        <translation>Something has to be filled in</translation>
    </message>
    <message>
        <source>Soubor settings.ini nelze zapsat. Účty jsou odemčené, ale hesla se převedou do nového, bezpečnějšího tvaru až při prvním uložení, které se podaří.</source>
        <translation>The file settings.ini cannot be written. The accounts are unlocked, but the passwords will be converted to the new, safer form only at the first save that succeeds.</translation>
    </message>
    <message>
        <source>Heslo znovu</source>
        <translation>Password again</translation>
    </message>
    <message>
        <source>Zadejte hlavní heslo do obou polí.</source>
        <translation>Enter the master password in both boxes.</translation>
    </message>
    <message>
        <source>Zadaná hesla se neshodují. Zadejte hlavní heslo do obou polí stejně.</source>
        <translation>The passwords do not match. Enter the same master password in both boxes.</translation>
    </message>
    <message>
        <source>Hlavní heslo není správné.</source>
        <translation>The master password is not correct.</translation>
    </message>
    <message>
        <source>SSH účet</source>
        <translation>SSH account</translation>
    </message>
    <message>
        <source>Zkoušet tento účet při přihlašování k zařízením při mapování sítě</source>
        <translation>Try this account when logging in to devices while discovering the network</translation>
    </message>
</context>
<context>
    <name>velmora::PictureExportCommand</name>
    <message>
        <source>Exportovat mapu</source>
        <translation>Export map</translation>
    </message>
    <message>
        <source>Obrázek nelze uložit do souboru %1: mapa není zobrazena.</source>
        <translation>The picture cannot be saved to the file %1: the map is not shown.</translation>
    </message>
    <message>
        <source>Soubor %1 již existuje. Chcete ho nahradit?</source>
        <translation>The file %1 already exists. Do you want to replace it?</translation>
    </message>
    <message>
        <source>Ano</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Ne</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Na jakou stránku uložit PDF %1? Mapa se vejde na jednu stránku na šířku.</source>
        <translation>Which page size should the PDF %1 have? The map is fitted to one landscape page.</translation>
    </message>
    <message>
        <source>Zrušit</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Mapu nelze exportovat do souboru %1: mapa není zobrazena.</source>
        <translation>The map cannot be exported to the file %1: the map is not shown.</translation>
    </message>
    <message>
        <source>mapa není zobrazena</source>
        <translation>the map is not shown</translation>
    </message>
    <message>
        <source>Mapu nelze exportovat do souboru %1: %2</source>
        <translation>The map cannot be exported to the file %1: %2</translation>
    </message>
</context>
<context>
    <name>velmora::PingController</name>
    <message>
        <source>Nonstop ping vypnut.</source>
        <translation>Continuous ping off.</translation>
    </message>
    <message>
        <source>Nonstop ping zapnut.</source>
        <translation>Continuous ping on.</translation>
    </message>
    <message>
        <source>Nonstop ping nelze zapnout: systém nepovoluje ICMP socket.</source>
        <translation>Continuous ping cannot be switched on: the system does not allow an ICMP socket.</translation>
    </message>
    <message>
        <source>Nonstop ping zapnut: %1, %2/%3 odpovídá</source>
        <translation>Nonstop ping on: %1, %2/%3 answering</translation>
    </message>
</context>
<context>
    <name>velmora::RangePingDialog</name>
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
    <message>
        <source>Ping rozsahu</source>
        <comment>Sform6title</comment>
        <translation>Ping sweep</translation>
    </message>
    <message>
        <source>Označit vše</source>
        <comment>Sform6selectall</comment>
        <translation>Select all</translation>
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
        <translation>Select on map</translation>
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
    <name>velmora::SwitchStatusWindow</name>
    <message>
        <source>Stav switche</source>
        <comment>Sform12title</comment>
        <translation>Switch status</translation>
    </message>
    <message>
        <source>Prvek</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Čtu porty z %1…</source>
        <translation>Reading the ports of %1…</translation>
    </message>
    <message>
        <source>Žádné info o portu.</source>
        <translation>No information about the port.</translation>
    </message>
    <message>
        <source>Zařízení %1 nevrátilo žádný port.</source>
        <translation>The device %1 returned no ports.</translation>
    </message>
</context>
<context>
    <name>velmora::UpdateCheck</name>
    <message>
        <source>Nelze zkontrolovat.</source>
        <translation>Cannot check for updates.</translation>
    </message>
    <message>
        <source>Máte aktuální verzi.</source>
        <translation>You have the latest version.</translation>
    </message>
    <message>
        <source>Aktualizace</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Program %1 nelze spustit.</source>
        <translation>The program %1 cannot be started.</translation>
    </message>
    <message>
        <source>Server nabízí verzi %1, která není novější než tato verze (%2). Aktualizace byla odmítnuta.</source>
        <translation>The server offers version %1, which is not newer than this version (%2). The update was refused.</translation>
    </message>
    <message>
        <source>Není nastaven žádný server aktualizací. Jeho adresu zapište do klíče updateServer v sekci [Main] souboru settings.ini.</source>
        <translation>No update server is set. Write its address into the key updateServer in the section [Main] of the file settings.ini.</translation>
    </message>
    <message>
        <source>Je k dispozici verze %1, nainstalovaná je verze %2. Stáhnout novou verzi a restartovat aplikaci?</source>
        <translation>Version %1 is available; version %2 is installed. Download the new version and restart the application?</translation>
    </message>
    <message>
        <source>Chyba při stahování souboru release.txt: %1</source>
        <translation>Error downloading the file release.txt: %1</translation>
    </message>
    <message>
        <source>Chyba při stahování souboru release.txt.sig: %1</source>
        <translation>Error downloading the file release.txt.sig: %1</translation>
    </message>
    <message>
        <source>Aktualizace byla odmítnuta: podpis nesouhlasí (release.txt.sig).</source>
        <translation>The update was refused: the signature does not match (release.txt.sig).</translation>
    </message>
    <message>
        <source>Aktualizace byla odmítnuta: popis vydání release.txt je neplatný nebo neuvádí programy %1 a %2.</source>
        <translation>The update was refused: the release description release.txt is invalid or does not list %1 and %2.</translation>
    </message>
    <message>
        <source>Chyba při stahování programu %1: %2</source>
        <translation>Error downloading the program %1: %2</translation>
    </message>
    <message>
        <source>Aktualizace byla odmítnuta: program %1 nesouhlasí s podepsaným popisem vydání (velikost nebo SHA-256).</source>
        <translation>The update was refused: the program %1 does not match the signed release description (size or SHA-256).</translation>
    </message>
    <message>
        <source>Program %1 nelze uložit: %2</source>
        <translation>The program %1 cannot be saved: %2</translation>
    </message>
    <message>
        <source>Stáhnout novou verzi a restartovat aplikaci?</source>
        <translation>Download the new version and restart the application?</translation>
    </message>
    <message>
        <source>Chyba při stahování.</source>
        <translation>Download error.</translation>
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
    <message>
        <source>Aktualizace této instalace už běží v jiném okně.</source>
        <translation>An update of this installation is already running in another window.</translation>
    </message>
    <message>
        <source>Server nabízí verzi %1, ale tento program aktualizace patří k verzi %2.</source>
        <translation>The server offers version %1, but this updater belongs to version %2.</translation>
    </message>
    <message>
        <source>Popis vydání (release.txt) nelze stáhnout: %1</source>
        <translation>The release description (release.txt) cannot be downloaded: %1</translation>
    </message>
    <message>
        <source>Podpis vydání (release.txt.sig) nelze stáhnout: %1</source>
        <translation>The release signature (release.txt.sig) cannot be downloaded: %1</translation>
    </message>
    <message>
        <source>Aktualizace byla odmítnuta: podpis nesouhlasí (release.txt.sig).</source>
        <translation>The update was refused: the signature does not match (release.txt.sig).</translation>
    </message>
    <message>
        <source>Aktualizace byla odmítnuta: popis vydání release.txt je neplatný nebo neuvádí archiv %1.</source>
        <translation>The update was refused: the release description release.txt is invalid or does not list the archive %1.</translation>
    </message>
    <message>
        <source>Staženo %1 z %2 bajtů (%3 %).</source>
        <translation>Downloaded %1 of %2 bytes (%3 %).</translation>
    </message>
    <message>
        <source>Archiv %1 nelze stáhnout: %2</source>
        <translation>The archive %1 cannot be downloaded: %2</translation>
    </message>
    <message>
        <source>Aktualizace byla odmítnuta: archiv %1 nesouhlasí s podepsaným popisem vydání (velikost nebo SHA-256).</source>
        <translation>The update was refused: the archive %1 does not match the signed release description (size or SHA-256).</translation>
    </message>
    <message>
        <source>Kontrolní součet (crc.txt) nelze stáhnout: %1</source>
        <translation>The checksum (crc.txt) cannot be downloaded: %1</translation>
    </message>
    <message>
        <source>Archiv %1 nelze přečíst.</source>
        <translation>The archive %1 cannot be read.</translation>
    </message>
    <message>
        <source>Aktualizace byla odmítnuta: kontrolní součet CRC archivu %1 nesouhlasí (crc.txt).</source>
        <translation>The update was refused: the CRC checksum of the archive %1 does not match (crc.txt).</translation>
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
<context>
    <name>velmora::ReachTexts</name>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>Ping: bez odpovědi</source>
        <translation>Ping: no answer</translation>
    </message>
    <message>
        <source>Ping: %1 ms</source>
        <translation>Ping: %1 ms</translation>
    </message>
    <message>
        <source>Poslední hodina: průměr -, ztráta %1 %</source>
        <translation>Last hour: average -, loss %1 %</translation>
    </message>
    <message>
        <source>Poslední hodina: průměr %1 ms, ztráta %2 %</source>
        <translation>Last hour: average %1 ms, loss %2 %</translation>
    </message>
    <message>
        <source>Dostupný od %1</source>
        <translation>Reachable since %1</translation>
    </message>
    <message>
        <source>Nedostupný od %1</source>
        <translation>Unreachable since %1</translation>
    </message>
    <message>
        <source>Prvek nedostupný: %1</source>
        <translation>Element unreachable: %1</translation>
    </message>
    <message>
        <source>Neodpovídá od %1.</source>
        <translation>Not answering since %1.</translation>
    </message>
    <message>
        <source>Prvek opět dostupný: %1</source>
        <translation>Element reachable again: %1</translation>
    </message>
    <message>
        <source>Výpadek trval %1.</source>
        <translation>The outage lasted %1.</translation>
    </message>
    <message>
        <source>1 prvek nedostupný</source>
        <translation>1 element unreachable</translation>
    </message>
    <message>
        <source>%1 prvky nedostupné</source>
        <translation>%1 elements unreachable</translation>
    </message>
    <message>
        <source>%1 prvků nedostupných</source>
        <translation>%1 elements unreachable</translation>
    </message>
    <message>
        <source>1 prvek opět dostupný</source>
        <translation>1 element reachable again</translation>
    </message>
    <message>
        <source>%1 prvky opět dostupné</source>
        <translation>%1 elements reachable again</translation>
    </message>
    <message>
        <source>%1 prvků opět dostupných</source>
        <translation>%1 elements reachable again</translation>
    </message>
</context>
<context>
    <name>velmora::OutageCsv</name>
    <message>
        <source>Čas</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Prvek</source>
        <translation>Element</translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation>Hostname</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Stav</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Trvání výpadku</source>
        <translation>Outage length</translation>
    </message>
    <message>
        <source>nedostupný</source>
        <translation>unreachable</translation>
    </message>
    <message>
        <source>opět dostupný</source>
        <translation>reachable again</translation>
    </message>
    <message>
        <source>Trvání výpadku (s)</source>
        <translation>Outage length (s)</translation>
    </message>
</context>
<context>
    <name>velmora::PingEventsWindow</name>
    <message>
        <source>CSV soubory (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Soubor %1 nelze uložit: %2</source>
        <translation>The file %1 cannot be saved: %2</translation>
    </message>
    <message>
        <source>Události</source>
        <translation>Events</translation>
    </message>
    <message>
        <source>Filtr</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>Zavřít</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>velmora::PingHistoryWindow</name>
    <message>
        <source>Doba odezvy (ms)</source>
        <translation>Round-trip time (ms)</translation>
    </message>
    <message>
        <source>Ztráty</source>
        <translation>Losses</translation>
    </message>
    <message>
        <source>Výpadek</source>
        <translation>Outage</translation>
    </message>
    <message>
        <source>Průměr: -, ztráta %1 %</source>
        <translation>Average: -, loss %1 %</translation>
    </message>
    <message>
        <source>Průměr: %1 ms, ztráta %2 %</source>
        <translation>Average: %1 ms, loss %2 %</translation>
    </message>
    <message>
        <source>Historie pingu</source>
        <translation>Ping history</translation>
    </message>
    <message>
        <source>Historie pingu – %1</source>
        <translation>Ping history – %1</translation>
    </message>
    <message>
        <source>Poslední hodina</source>
        <translation>Last hour</translation>
    </message>
    <message>
        <source>Posledních 24 hodin</source>
        <translation>Last 24 hours</translation>
    </message>
</context>
<context>
    <name>NetworkDiscovery</name>
    <message>
        <source>(neověřeno)</source>
        <translation>(unverified)</translation>
    </message>
    <message>
        <source>čeká</source>
        <translation>waiting</translation>
    </message>
    <message>
        <source>dotazuje se</source>
        <translation>asking</translation>
    </message>
    <message>
        <source>odpověděl</source>
        <translation>answered</translation>
    </message>
    <message>
        <source>přihlášení odmítnuto</source>
        <translation>login refused</translation>
    </message>
    <message>
        <source>neodpověděl včas</source>
        <translation>no answer in time</translation>
    </message>
    <message>
        <source>změněný klíč SSH</source>
        <translation>SSH key changed</translation>
    </message>
    <message>
        <source>neznámá platforma</source>
        <translation>unknown platform</translation>
    </message>
    <message>
        <source>mimo rozsah</source>
        <translation>out of scope</translation>
    </message>
    <message>
        <source>vyloučen</source>
        <translation>excluded</translation>
    </message>
    <message>
        <source>jen viděn</source>
        <translation>seen only</translation>
    </message>
    <message>
        <source>jméno odpovídá vzoru pro vyloučení</source>
        <translation>the name matches an exclude pattern</translation>
    </message>
    <message>
        <source>bez adresy IPv4 pro správu</source>
        <translation>no IPv4 management address</translation>
    </message>
    <message>
        <source>adresa mimo zadané rozsahy</source>
        <translation>the address is outside the given ranges</translation>
    </message>
    <message>
        <source>za hranicí počtu skoků</source>
        <translation>beyond the hop limit</translation>
    </message>
    <message>
        <source>dosažen nejvyšší počet zařízení</source>
        <translation>the device limit was reached</translation>
    </message>
    <message>
        <source>klíč SSH se liší od uloženého</source>
        <translation>the SSH key differs from the stored one</translation>
    </message>
    <message>
        <source>klíč SSH se liší od uloženého v %1</source>
        <translation>the SSH key differs from the one stored in %1</translation>
    </message>
    <message>
        <source>žádné z přihlašovacích údajů neplatí</source>
        <translation>none of the credentials is accepted</translation>
    </message>
    <message>
        <source>program plink nelze spustit</source>
        <translation>plink cannot be started</translation>
    </message>
    <message>
        <source>na adrese neběží SSH</source>
        <translation>no SSH server at the address</translation>
    </message>
    <message>
        <source>adresa je nedosažitelná</source>
        <translation>the address is unreachable</translation>
    </message>
    <message>
        <source>zařízení neodpovědělo v časovém limitu</source>
        <translation>the device did not answer within the time limit</translation>
    </message>
    <message>
        <source>odmítá všechny příkazy</source>
        <translation>refuses every command</translation>
    </message>
    <message>
        <source>sousedé přečteni obecnými příkazy</source>
        <translation>neighbours read with generic commands</translation>
    </message>
    <message>
        <source>jen adresa IPv6</source>
        <translation>IPv6 address only</translation>
    </message>
    <message>
        <source>zastaveno</source>
        <translation>stopped</translation>
    </message>
</context>
<context>
    <name>velmora::discovery::SshAccountList</name>
    <message>
        <source>Nahoru</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Dolů</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Správce hesel</source>
        <translation>Password manager</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Správce hesel je zamčený: po jeho odemčení se zde nabídnou účty označené jako „SSH účet“.</source>
        <translation>The password manager is locked: once it is unlocked, its accounts marked “SSH account” are offered here.</translation>
    </message>
    <message>
        <source>Ve správci hesel není žádný účet označený jako „SSH účet“.</source>
        <translation>No account in the password manager is marked “SSH account”.</translation>
    </message>
</context>
<context>
    <name>velmora::discovery::DiscoveryWindow</name>
    <message>
        <source>Zmapovat síť</source>
        <translation>Discover network</translation>
    </message>
    <message>
        <source>Výchozí adresy (jedna na řádek)</source>
        <translation>Seed addresses (one per line)</translation>
    </message>
    <message>
        <source>Přidat vybrané</source>
        <translation>Add selected</translation>
    </message>
    <message>
        <source>Jméno</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Heslo</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Meze</source>
        <translation>Limits</translation>
    </message>
    <message>
        <source>Nejvíce skoků</source>
        <translation>Most hops</translation>
    </message>
    <message>
        <source>Nejvíce zařízení</source>
        <translation>Most devices</translation>
    </message>
    <message>
        <source>Současných relací</source>
        <translation>Sessions at once</translation>
    </message>
    <message>
        <source>Protokoly</source>
        <translation>Protocols</translation>
    </message>
    <message>
        <source>CDP i LLDP</source>
        <translation>CDP and LLDP</translation>
    </message>
    <message>
        <source>CDP</source>
        <translation>CDP</translation>
    </message>
    <message>
        <source>LLDP</source>
        <translation>LLDP</translation>
    </message>
    <message>
        <source>Rozsahy adres (CIDR, jeden na řádek; prázdné = /16 kolem výchozích adres)</source>
        <translation>Address ranges (CIDR, one per line; empty = the /16 around the seeds)</translation>
    </message>
    <message>
        <source>Vyloučit jména (vzory, např. *-phone*, SEP*)</source>
        <translation>Exclude names (patterns, e.g. *-phone*, SEP*)</translation>
    </message>
    <message>
        <source>Zmapovat</source>
        <translation>Discover</translation>
    </message>
    <message>
        <source>Zastavit</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Zařízení</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Výsledek</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Přidat do mapy</source>
        <translation>Add to map</translation>
    </message>
    <message>
        <source>Uložit záznam</source>
        <translation>Save log</translation>
    </message>
    <message>
        <source>Adresa</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Hostname</source>
        <translation>Host name</translation>
    </message>
    <message>
        <source>Platforma</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>Stav</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Účet</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Sousedé</source>
        <translation>Neighbours</translation>
    </message>
    <message>
        <source>Co</source>
        <translation>What</translation>
    </message>
    <message>
        <source>Popis</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Výchozí adresa %1 není adresa IPv4.</source>
        <translation>The seed address %1 is not an IPv4 address.</translation>
    </message>
    <message>
        <source>Zadejte alespoň jednu výchozí adresu.</source>
        <translation>Enter at least one seed address.</translation>
    </message>
    <message>
        <source>Rozsah %1 není zápis CIDR (např. 10.1.0.0/16).</source>
        <translation>The range %1 is not in CIDR form (e.g. 10.1.0.0/16).</translation>
    </message>
    <message>
        <source>Nalezeno: %1, dotázáno: %2, odpovědělo: %3, čeká: %4</source>
        <translation>Found: %1, asked: %2, answered: %3, waiting: %4</translation>
    </message>
    <message>
        <source>Mapování bylo zastaveno; výsledek obsahuje, co bylo nalezeno do té doby.</source>
        <translation>Discovery was stopped; the result holds what was found until then.</translation>
    </message>
    <message>
        <source>nové zařízení</source>
        <translation>new device</translation>
    </message>
    <message>
        <source>už na mapě</source>
        <translation>already on the map</translation>
    </message>
    <message>
        <source>nový propoj</source>
        <translation>new link</translation>
    </message>
    <message>
        <source>propoj už na mapě</source>
        <translation>link already on the map</translation>
    </message>
    <message>
        <source>(hlásí jen jeden konec)</source>
        <translation>(reported by one end only)</translation>
    </message>
    <message>
        <source>CSV soubory (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Soubor %1 nelze uložit: %2</source>
        <translation>The file %1 cannot be saved: %2</translation>
    </message>
    <message>
        <source>Porovnat se sítí</source>
        <translation>Compare with the network</translation>
    </message>
    <message>
        <source>Na mapě není žádné zařízení s adresou IPv4.</source>
        <translation>There is no device with an IPv4 address on the map.</translation>
    </message>
    <message>
        <source>propoj už síť nehlásí</source>
        <translation>link the network no longer reports</translation>
    </message>
    <message>
        <source>změněné názvy rozhraní</source>
        <translation>changed interface names</translation>
    </message>
    <message>
        <source>(na mapě %1 – %2)</source>
        <translation>(on the map %1 – %2)</translation>
    </message>
    <message>
        <source>Do mapy přidáno zařízení: %1, propojů: %2; odebráno propojů: %3, přejmenováno: %4.</source>
        <translation>Added to the map: %1 devices, %2 links; links removed: %3, renamed: %4.</translation>
    </message>
    <message>
        <source>Účty pro SSH ze správce hesel, zkoušené v tomto pořadí</source>
        <translation>SSH accounts of the password manager, tried in this order</translation>
    </message>
    <message>
        <source>Účet „%1“ už správce hesel nenabízí; seznam účtů byl obnoven.</source>
        <translation>The password manager no longer offers the account “%1”; the list of accounts has been refreshed.</translation>
    </message>
    <message>
        <source>Zaškrtněte účet pro SSH ze správce hesel nebo zadejte jméno a heslo.</source>
        <translation>Tick an SSH account of the password manager or enter a user name and password.</translation>
    </message>
</context>
</TS>

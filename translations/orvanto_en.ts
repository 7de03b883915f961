<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>CameraOverlayDesktopScreen</name>
    <message>
        <source>Retour</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Zoom avant</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Zoom arrière</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Haut</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>Gauche</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Droite</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Bas</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>Rail en arrière</source>
        <translation>Rail backward</translation>
    </message>
    <message>
        <source>Arrêter le rail</source>
        <translation>Stop the rail</translation>
    </message>
    <message>
        <source>Rail en avant</source>
        <translation>Rail forward</translation>
    </message>
    <message>
        <source>Réglages</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Lumière</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Mode automatique</source>
        <translation>Automatic mode</translation>
    </message>
    <message>
        <source>Pré positions</source>
        <translation>Presets</translation>
    </message>
</context>
<context>
    <name>CameraStatus</name>
    <message>
        <source>Connectée en wifi</source>
        <extracomment>The camera answers on the local network</extracomment>
        <translation>Connected over Wi-Fi</translation>
    </message>
    <message>
        <source>Connectée par internet</source>
        <extracomment>The camera answers at its internet address</extracomment>
        <translation>Connected over the internet</translation>
    </message>
    <message>
        <source>En cours de vérification</source>
        <extracomment>The camera&apos;s connection is being checked</extracomment>
        <translation>Checking</translation>
    </message>
    <message>
        <source>Non connectée</source>
        <extracomment>The camera answers neither locally nor over the internet</extracomment>
        <translation>Not connected</translation>
    </message>
</context>
<context>
    <name>CameraViewScreen</name>
    <message>
        <source>Vidéo enregistrée : %1</source>
        <translation>Video saved: %1</translation>
    </message>
    <message>
        <source>La vidéo n&apos;a pas pu être enregistrée : %1</source>
        <translation>The video could not be saved: %1</translation>
    </message>
    <message>
        <source>Préréglage %1</source>
        <translation>Preset %1</translation>
    </message>
    <message>
        <source>Enregistrer la position actuelle de la caméra ?</source>
        <translation>Save the camera&apos;s current position?</translation>
    </message>
    <message>
        <source>Raccourcis clavier</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>Orienter (maintenir pour continuer)</source>
        <extracomment>Keyboard keys and what they do; key names as printed on keyboards</extracomment>
        <translation>Pan and tilt (hold to keep moving)</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Molette, Ctrl + / −</source>
        <translation>Wheel, Ctrl + / −</translation>
    </message>
    <message>
        <source>Agrandir l&apos;image (0 : image entière)</source>
        <translation>Enlarge the picture (0: whole picture)</translation>
    </message>
    <message>
        <source>Page préc. / Page suiv.</source>
        <translation>Page Up / Page Down</translation>
    </message>
    <message>
        <source>Rail en avant / en arrière</source>
        <translation>Rail forward / backward</translation>
    </message>
    <message>
        <source>Allumer ou éteindre la lumière</source>
        <translation>Switch the light on or off</translation>
    </message>
    <message>
        <source>1 à 7</source>
        <translation>1 to 7</translation>
    </message>
    <message>
        <source>Aller au préréglage</source>
        <translation>Go to the preset</translation>
    </message>
    <message>
        <source>Ctrl+1 à 7</source>
        <translation>Ctrl+1 to 7</translation>
    </message>
    <message>
        <source>Enregistrer le préréglage</source>
        <translation>Save the preset</translation>
    </message>
    <message>
        <source>Couper ou remettre le son</source>
        <translation>Mute or unmute the sound</translation>
    </message>
    <message>
        <source>Plein écran</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Enregistrer une photo</source>
        <translation>Save a photo</translation>
    </message>
    <message>
        <source>Enregistrer une vidéo (ou arrêter)</source>
        <translation>Record a video (or stop)</translation>
    </message>
    <message>
        <source>F1 ou ?</source>
        <translation>F1 or ?</translation>
    </message>
    <message>
        <source>Cette aide</source>
        <translation>This help</translation>
    </message>
    <message>
        <source>Échap</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Photo enregistrée : %1</source>
        <translation>Photo saved: %1</translation>
    </message>
    <message>
        <source>La photo n&apos;a pas pu être enregistrée : %1</source>
        <translation>The photo could not be saved: %1</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Arrêter la vidéo</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Enregistrer une vidéo</source>
        <translation>Record a clip</translation>
    </message>
</context>
<context>
    <name>CameraWall</name>
    <message>
        <source>Aucune caméra connectée</source>
        <translation>No camera connected</translation>
    </message>
    <message>
        <source>Page %1 / %2</source>
        <translation>Page %1 / %2</translation>
    </message>
    <message>
        <source>Page précédente</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Page suivante</source>
        <translation>Next page</translation>
    </message>
</context>
<context>
    <name>CameraWallTile</name>
    <message>
        <source>Flux refusé (%1)</source>
        <extracomment>The camera&apos;s video server refused the stream; %1 is its reply status</extracomment>
        <translation>Stream refused (%1)</translation>
    </message>
</context>
<context>
    <name>CamerasList</name>
    <message>
        <source>Mes caméras</source>
        <translation>My cameras</translation>
    </message>
    <message>
        <source>Disposition</source>
        <extracomment>How many pictures the camera wall shows at once</extracomment>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Automatique</source>
        <extracomment>Wall layout chosen from the number of cameras</extracomment>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>1 caméra</source>
        <translation>1 camera</translation>
    </message>
    <message>
        <source>Liste des caméras</source>
        <translation>Camera list</translation>
    </message>
    <message>
        <source>Mur d&apos;images</source>
        <translation>Camera wall</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
</context>
<context>
    <name>DrawerContent</name>
    <message>
        <source>Paramètres</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>DrawerLogout</name>
    <message>
        <source>Se déconnecter</source>
        <translation>Sign out</translation>
    </message>
</context>
<context>
    <name>DrawerMenu</name>
    <message>
        <source>Mes caméras</source>
        <translation>My cameras</translation>
    </message>
    <message>
        <source>Prise en main</source>
        <translation>Getting started</translation>
    </message>
    <message>
        <source>Nous contacter</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>Commander</source>
        <extracomment>Opens the shop&apos;s ordering page</extracomment>
        <translation>Order</translation>
    </message>
    <message>
        <source>Rendez-vous</source>
        <extracomment>Opens the page that books a support appointment</extracomment>
        <translation>Appointments</translation>
    </message>
    <message>
        <source>Aide client</source>
        <translation>Customer help</translation>
    </message>
    <message>
        <source>Mes factures</source>
        <translation>My invoices</translation>
    </message>
    <message>
        <source>Mentions légales</source>
        <extracomment>Opens the maker&apos;s privacy page</extracomment>
        <translation>Legal notice</translation>
    </message>
</context>
<context>
    <name>Input</name>
    <message>
        <source>Afficher le mot de passe</source>
        <translation>Show password</translation>
    </message>
    <message>
        <source>Masquer le mot de passe</source>
        <translation>Hide password</translation>
    </message>
</context>
<context>
    <name>PresetCard</name>
    <message>
        <source>Position %1</source>
        <extracomment>A stored camera position and its number, 1 to 7</extracomment>
        <translation>Position %1</translation>
    </message>
    <message>
        <source>Charger</source>
        <extracomment>Moves the camera to this stored position</extracomment>
        <translation>Load</translation>
    </message>
    <message>
        <source>Enregistrer la position %1</source>
        <translation>Save position %1</translation>
    </message>
    <message>
        <source>Charger la position %1</source>
        <translation>Go to position %1</translation>
    </message>
</context>
<context>
    <name>PresetModal</name>
    <message>
        <source>Pré positions</source>
        <extracomment>Stored positions of the camera&apos;s head, recalled with one tap</extracomment>
        <translation>Presets</translation>
    </message>
</context>
<context>
    <name>RestartServerDialog</name>
    <message>
        <source>Êtes-vous sûr de vouloir redémarrer la caméra ?</source>
        <translation>Are you sure you want to restart the camera?</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Redémarrer</source>
        <translation>Restart</translation>
    </message>
</context>
<context>
    <name>ScreenSaver</name>
    <message>
        <source>Vidéo en direct</source>
        <extracomment>Why the screen saver is held off, as the desktop shows it</extracomment>
        <translation>Live video</translation>
    </message>
</context>
<context>
    <name>SettingModal</name>
    <message>
        <source>Réglages</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>SettingModalContent</name>
    <message>
        <source>Réglages vidéo &amp; audio</source>
        <translation>Video &amp; audio settings</translation>
    </message>
    <message>
        <source>Actif</source>
        <extracomment>Sound is on</extracomment>
        <translation>On</translation>
    </message>
    <message>
        <source>Inactif</source>
        <extracomment>Sound is off</extracomment>
        <translation>Off</translation>
    </message>
    <message>
        <source>Plein écran</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Affichage par défaut</source>
        <translation>Default view</translation>
    </message>
    <message>
        <source>Autres actions</source>
        <translation>Other actions</translation>
    </message>
    <message>
        <source>Action 1</source>
        <extracomment>The camera&apos;s first relay output (an installer-defined action)</extracomment>
        <translation>Action 1</translation>
    </message>
    <message>
        <source>Action 2</source>
        <extracomment>The camera&apos;s second relay output</extracomment>
        <translation>Action 2</translation>
    </message>
    <message>
        <source>Redémarrer la caméra</source>
        <translation>Restart the camera</translation>
    </message>
    <message>
        <source>Son</source>
        <translation>Sound</translation>
    </message>
</context>
<context>
    <name>SettingSection</name>
    <message>
        <source>Ouvert</source>
        <translation>Expanded</translation>
    </message>
    <message>
        <source>Fermé</source>
        <translation>Collapsed</translation>
    </message>
</context>
<context>
    <name>SettingVideoQuality</name>
    <message>
        <source>Qualité vidéo</source>
        <translation>Video quality</translation>
    </message>
</context>
<context>
    <name>SideSheet</name>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>SigninForm</name>
    <message>
        <source>Veuillez entrer votre email</source>
        <translation>Please enter your email</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Please enter your password</translation>
    </message>
    <message>
        <source>Password must be at least 6 characters</source>
        <translation>Password must be at least 6 characters</translation>
    </message>
    <message>
        <source>Connexion internet introuvable</source>
        <translation>No internet connection</translation>
    </message>
    <message>
        <source>Les identifiants ne sont pas valides</source>
        <translation>The username or password is not valid</translation>
    </message>
    <message>
        <source>Login failed: %1</source>
        <extracomment>%1 is an English error message of the program</extracomment>
        <translation>Login failed: %1</translation>
    </message>
    <message>
        <source>Login failed: unexpected answer from the support site</source>
        <translation>Login failed: unexpected answer from the support site</translation>
    </message>
</context>
<context>
    <name>SigninScreen</name>
    <message>
        <source>Connectez-vous</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Identifiant / Email</source>
        <translation>Username / Email</translation>
    </message>
    <message>
        <source>Entrez votre email</source>
        <translation>Enter your email</translation>
    </message>
    <message>
        <source>Mot de passe</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Mot de passe oublié ?</source>
        <translation>Forgot your password?</translation>
    </message>
    <message>
        <source>Se connecter</source>
        <translation>Sign in</translation>
    </message>
</context>
<context>
    <name>UnknownRoute</name>
    <message>
        <source>Unknown route: %1</source>
        <translation>Unknown route: %1</translation>
    </message>
</context>
<context>
    <name>VideoArea</name>
    <message>
        <source>Flux interrompu — reconnexion…</source>
        <translation>Stream interrupted — reconnecting…</translation>
    </message>
</context>
<context>
    <name>VideoQuality</name>
    <message>
        <source>Faible</source>
        <extracomment>Video quality, lowest of four</extracomment>
        <translation>Low</translation>
    </message>
    <message>
        <source>Moyenne</source>
        <extracomment>Video quality, second of four</extracomment>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Elevée</source>
        <extracomment>Video quality, third of four</extracomment>
        <translation>High</translation>
    </message>
    <message>
        <source>Excellente</source>
        <extracomment>Video quality, highest of four</extracomment>
        <translation>Excellent</translation>
    </message>
</context>
<context>
    <name>WebviewHeader</name>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>WelcomeScreen</name>
    <message>
        <source>Se connecter</source>
        <translation>Sign in</translation>
    </message>
</context>
</TS>

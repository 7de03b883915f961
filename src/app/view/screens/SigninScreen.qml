import Orvanto

PlaceholderPage {
}
